#!/usr/bin/env bash
# signpad-doctor for Windows under wine: the 64-bit doctor with the 64-bit
# stand-in beside it, and with a 32-bit zelkpos.dll in its place (the
# programs could not start; the doctor names the file and its architecture),
# and with a zelkpos.dll that needs a DLL which is nowhere.
# usage: doctor_wine_test.sh WIN64_BUILD WIN32_BUILD   (WINEPREFIX set up by scripts/windows.sh)
set -u
win64=$1/bin
win32=$2/bin
needs_missing=$1/needsmissing/zelkpos.dll
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Built beside Qt, the doctor uses the MinGW runtime DLLs its folder ships;
# alone here, it finds them where the cross-compiler keeps them.
runtime=
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")
  runtime+="${runtime:+;}Z:${dir//\//\\}"
done
run() { # DIR ARGS...: the doctor in DIR, run from DIR; output without CR
  local dir=$1; shift
  (cd "$dir" && WINEPATH="$runtime" LC_ALL=ko_KR.UTF-8 wine ./signpad-doctor.exe "$@" | tr -d '\r'; exit "${PIPESTATUS[0]}")
}

mkdir "$work/64" "$work/32" "$work/missing"
cp "$win64/signpad-doctor.exe" "$needs_missing" "$work/missing/"
cp "$win64/signpad-doctor.exe" "$win64/zelkpos.dll" "$work/64/"
cp "$win64/signpad-doctor.exe" "$win32/zelkpos.dll" "$work/32/"

out=$(run "$work/64" --init); rc=$?
expect "64-bit stand-in: every check holds, the initialisation too" \
  "$([ $rc = 0 ] && grep -q '^\[1\] 통과  찾는 곳 프로그램 폴더 .*\\zelkpos.dll: PE x64 DLL - 프로그램과 맞음' <<<"$out" &&
     grep -qx '\[3\] 정보  이 프로젝트의 대역(stand-in) 라이브러리입니다' <<<"$out" && grep -qx '\[7\] 통과  초기화 성공 (결과 0)' <<<"$out"; echo $?)"

out=$(run "$work/32"); rc=$?
expect "32-bit zelkpos.dll beside the 64-bit programs: stage 1 names it" \
  "$([ $rc = 1 ] && grep -q '^\[1\] 실패  찾는 곳 프로그램 폴더 .*\\zelkpos.dll: PE x86 DLL - 프로그램(PE x64)이 쓸 수 없어' <<<"$out"; echo $?)"
expect "32-bit zelkpos.dll: the loader's own error" "$(grep -q '^\[2\] 실패  불러올 수 없습니다: .*(193)$' <<<"$out"; echo $?)"

out=$(run "$work/32" --json); rc=$?
expect "--json under wine" "$([ $rc = 1 ] && [[ "$out" == '{"formatVersion":1,"status":1,'* ]] && [[ "$out" == *'"format":"PE x86 DLL","matches":false,"used":false'* ]]; echo $?)"

out=$(run "$work/missing"); rc=$?
expect "a DLL the library needs is missing: stage 2 names it" \
  "$([ $rc = 2 ] && grep -q '^\[2\] 실패  불러올 수 없습니다: .*(126)$' <<<"$out" &&
     grep -q '^\[2\] 실패  .*\\zelkpos.dll에 필요한 signpad-missing.dll을(를) 찾을 수 없습니다$' <<<"$out"; echo $?)"

report
