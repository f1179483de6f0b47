#!/usr/bin/env bash
# signpad-doctor's stage 5 under wine with code page 949: a folder whose
# path the code page expresses (Korean) goes to the library as it is; one
# with letters outside it (Thai) by its short 8.3 name, and the report says
# so only then.
# usage: doctor_short_name_test.sh DOCTOR_EXE   (WINEPREFIX set)
set -u
doctor=$1
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

stage5() { # FOLDER: the doctor's stage 5 lines, run from FOLDER
  mkdir -p "$1"
  (cd "$1" && LC_ALL=ko_KR.UTF-8 timeout 120 wine "$doctor" --no-port-open | tr -d '\r' | grep '^\[5\]')
}

short='[5] 정보  경로에 시스템 코드페이지로 나타낼 수 없는 글자가 있어 라이브러리에는 짧은 이름(8.3)으로 넘깁니다'
out=$(stage5 "$work/서명 패드")
expect "a Korean folder: passed, and no word of a short name" \
  "$(grep -q '^\[5\] 통과  서명 디렉터리를 만들고 쓸 수 있습니다: .*\\서명 패드\\SignData$' <<<"$out" &&
     ! grep -qF '8.3' <<<"$out"; echo $?)"
out=$(stage5 "$work/กข")
expect "a Thai folder: passed, by its short name, and the report says so" \
  "$(grep -q '^\[5\] 통과  ' <<<"$out" && grep -qxF "$short" <<<"$out"; echo $?)"
report
