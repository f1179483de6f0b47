#!/usr/bin/env bash
# signpad.exe and signpad-doctor.exe as an operator meets them at the till's
# console: under wine in a pseudo-terminal (script(1)), where wine gives
# them a console window. Their Korean must read there whatever the
# console's code page, which they leave as it is; redirected to a file or a
# pipe, the same text is UTF-8 bytes.
# usage: console_terminal_test.sh SIGNPAD_EXE DOCTOR_EXE CODE_PAGE_EXE WINE...
set -u
signpad=$1
doctor=$2
code_page=$3
shift 3
# shellcheck source=../checks.sh
. "$(dirname "$0")/../checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export ZELKPOS_PAD=auto
printf -v run '%q ' "$@"
printf -v signpad '%q' "$signpad"
printf -v doctor '%q' "$doctor"
printf -v code_page '%q' "$code_page"

# in_terminal SHELL_COMMAND: run in a pseudo-terminal wide enough that no
# line of ours is wrapped; what the terminal showed, without carriage
# returns and escape sequences, is left in $work/screen; the command's
# status is the status.
in_terminal() {
  timeout 300 script -qec "stty cols 1000 2>/dev/null; $1" /dev/null </dev/null >"$work/raw"
  local status=$?
  sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$work/raw" >"$work/screen"
  return $status
}
# shows TEXT: the terminal showed TEXT (a whole line or more), and nothing
# but UTF-8.
shows() {
  iconv -f UTF-8 -t UTF-8 "$work/screen" >/dev/null 2>&1 && grep -qxF -- "$1" "$work/screen"
}
crlf() { printf '%s\r\n' "$@"; }

in_terminal "ZELKPOS_INIT_RESULTS=-1 $run $signpad init"; rc=$?
expect "a failed initialisation's message reads in the console (standard error)" \
  "$([ $rc = 1 ] && shows "초기화 오류!!" && shows "기타오류!"; echo $?)"
in_terminal "$run $signpad --help"; rc=$?
expect "the usage reads in the console (standard output)" \
  "$([ $rc = 0 ] && shows "사용법:" && shows "종료 상태: 0 성공, 1 알린 실패, 2 사용법 오류"; echo $?)"
in_terminal "$run $signpad --json init"; rc=$?
expect "JSON reads in the console" "$([ $rc = 0 ] && grep -qF '"message":"초기화 성공"' "$work/screen"; echo $?)"
in_terminal "$run $doctor --no-port-open"; rc=$?
expect "the doctor's report reads in the console" \
  "$(shows "진단: ${rc}단계에서 실패" || shows "진단: 모든 확인 통과"; echo $?)"
grep -q '^\[4\] 통과  ' "$work/screen"
expect "... its lines too" $?

# The console's own code page, as a batch file set it, is left as it was,
# and the Korean reads whatever it is (the helper's status says whether it
# was left).
for page in 437 949; do
  in_terminal "ZELKPOS_INIT_RESULTS=-1 $run $code_page $page $signpad init"; rc=$?
  expect "code page $page: the Korean reads and the code page is left as it was" \
    "$([ $rc = 0 ] && shows "초기화 오류!!" && shows "기타오류!"; echo $?)"
done

# Redirected from the console, to a file: UTF-8 bytes, as the C runtime
# writes them (CR LF), and nothing of them on the screen.
in_terminal "ZELKPOS_INIT_RESULTS=-1 $run $signpad init 2>err.txt"; rc=$?
expect "standard error to a file: UTF-8" \
  "$([ $rc = 1 ] && [ "$(cat err.txt)" = "$(crlf "초기화 오류!!" "기타오류!")" ] && ! grep -q 오류 "$work/screen"; echo $?)"
in_terminal "$run $signpad --help >out.txt"; rc=$?
expect "standard output to a file: UTF-8" "$([ $rc = 0 ] && [ "$(head -n 1 out.txt)" = $'사용법:\r' ]; echo $?)"
in_terminal "$run $signpad --json init | od -An -tx1 >pipe.txt"
expect "standard output to a pipe: UTF-8" "$(grep -q 'ec b4 88 ea b8 b0 ed 99 94' pipe.txt; echo $?)"

# Output that is lost is never success, on either stream.
"$@" "$signpad" init 2>/dev/full; rc=$?
expect "standard error lost: status 1" "$([ $rc = 1 ]; echo $?)"
"$@" "$signpad" record init >/dev/full 2>/dev/null; rc=$?
expect "standard output lost: status 1" "$([ $rc = 1 ]; echo $?)"

report
