#!/usr/bin/env bash
# signpad-doctor against the installations an installer meets: the stand-in,
# another library in its place, a file that is not a library, a 32-bit
# library, a library without ZELK_POS_TRANS, a FIFO in the library's name, a
# library cut short, a library that crashes its loader, one that never
# loads and one that leaves a process running, the forms of
# LD_LIBRARY_PATH, a system without code page 949, a current directory that
# cannot be written, and a pad that refuses the initialisation.
# usage: doctor_test.sh DOCTOR SIGNPAD FAKE_LIBRARY_DIR NO_TRANS_LIBRARY_DIR NO_CP949_PRELOAD CRASH_LIBRARY_DIR
#        HANG_LIBRARY_DIR FORK_LIBRARY_DIR
set -u
doctor=$1
signpad=$2
fakelib=$3
notrans=$4
no_cp949=$5
crashlib=$6
hanglib=$7
forklib=$8
bin=$(dirname "$doctor")
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
unset LD_LIBRARY_PATH

# has OUTPUT LINE: the output holds that whole line.
has() { grep -qxF -- "$2" <<<"$1"; }

# same_file OUTPUT: the file stage 1 says the programs use is the file stage
# 2 loaded or failed on; with none, stage 2 loaded nothing.
same_file() {
  local used loaded
  used=$(sed -n 's/^\[1\] [^ ]*  찾는 곳 [^ ]* \([^:]*\): .* - \(프로그램과 맞음, 프로그램이 이 파일을 씁니다\|로더가 이 파일을 골라 불러오다 멈춥니다 (.*)\)$/\1/p' <<<"$1")
  loaded=$(sed -n 's/^\[2\] 통과  불러옴: //p; s/^\[2\] 실패  불러올 수 없습니다: \([^:]*\): .*/\1/p' <<<"$1")
  if [ -n "$used" ]; then [ "$(wc -l <<<"$used")" = 1 ] && [ "$used" = "$loaded" ]; else ! grep -q '^\[2\] 통과' <<<"$1"; fi
}

# run COMMAND...: the doctor's report in $out and its status in $rc; every
# report is held to same_file.
inconsistent=()
run() {
  out=$("$@"); rc=$?
  same_file "$out" || inconsistent+=("$*")
}

run "$doctor"
expect "the stand-in: every check holds" "$([ $rc = 0 ] && has "$out" "진단: 모든 확인 통과"; echo $?)"
expect "the stand-in: found through RUNPATH, beside the programs" \
  "$(has "$out" "[1] 통과  찾는 곳 RUNPATH $bin/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 프로그램과 맞음, 프로그램이 이 파일을 씁니다"; echo $?)"
expect "the stand-in: loaded and known" \
  "$(has "$out" "[2] 통과  불러옴: $bin/libzelkpos.so" && has "$out" "[3] 정보  이 프로젝트의 대역(stand-in) 라이브러리입니다"; echo $?)"
expect "the probe left nothing behind" "$([ -z "$(ls -A "$work")" ]; echo $?)"
out=$("$doctor" --json); rc=$?
expect "--json: one object" \
  "$([ $rc = 0 ] && [ "$(wc -l <<<"$out")" = 1 ] && [[ "$out" == '{"formatVersion":2,"status":0,"checks":[{"stage":1,'* ]] && [[ "$out" == *'"library":"'"$bin"'/libzelkpos.so","standIn":true,"port":"3",'* ]]; echo $?)"

# Another library in the stand-in's place: found first, and --init sends it
# exactly the initialisation record.
LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_LOG=$work/calls "$doctor" --init 10 >"$work/out"; rc=$?
out=$(cat "$work/out")
expect "another library: every check holds" "$([ $rc = 0 ] && has "$out" "[7] 통과  초기화 성공 (결과 0)"; echo $?)"
expect "another library: LD_LIBRARY_PATH first, the stand-in shadowed" \
  "$(has "$out" "[1] 통과  찾는 곳 LD_LIBRARY_PATH $fakelib/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 프로그램과 맞음, 프로그램이 이 파일을 씁니다" &&
     has "$out" "[1] 정보  찾는 곳 RUNPATH $bin/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 앞의 파일에 가려 쓰이지 않음" &&
     has "$out" "[3] 정보  대역이 아닌 다른 라이브러리입니다"; echo $?)"
# ... and one that prints on standard output: the report stays whole.
out=$(LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_CHATTER=1 "$doctor" --init --json 10 2>"$work/err"); rc=$?
expect "a library that prints: the --json report alone on standard output" \
  "$([ $rc = 0 ] && [ "$(wc -l <<<"$out")" = 1 ] && [[ "$out" == '{"formatVersion":2,"status":0,'*'}' ]] &&
     grep -qx "zelkpos: ZELK_POS_TRANS" "$work/err"; echo $?)"
mapfile -t calls <"$work/calls"
masked=$(cut -d' ' -f3- <<<"${calls[0]}" | mask_installation_values)
expect "--init sends the initialisation record and nothing else" \
  "$([ ${#calls[@]} = 1 ] && [ "${calls[0]:0:10}" = "trans 240 " ] && [ "$masked" = "$("$signpad" record init 10)" ]; echo $?)"
rm -f "$work/calls"
LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_LOG=$work/calls "$doctor" >/dev/null
expect "without --init the library is never called" "$([ ! -e "$work/calls" ]; echo $?)"

# No library anywhere: the doctor alone in a folder of its own.
mkdir "$work/alone" && cp "$doctor" "$work/alone/"
run "$work/alone/signpad-doctor"
expect "no library: stage 1, and the loader's own words" \
  "$([ $rc = 1 ] && has "$out" "[1] 실패  libzelkpos.so을(를) 찾는 곳 어디에도 없습니다" &&
     has "$out" "[2] 실패  불러올 수 없습니다: libzelkpos.so: cannot open shared object file: No such file or directory"; echo $?)"
# ... but registered in the loader's cache (ldconfig), seen through a cache
# of the test's own, mounted over the system's in a mount namespace.
if unshare -m true 2>/dev/null; then
  mkdir "$work/cached" && cp "$bin/libzelkpos.so" "$work/cached/" && echo "$work/cached" >"$work/ld.conf"
  ldconfig -C "$work/ld.cache" -f "$work/ld.conf" 2>/dev/null
  # in_cache COMMAND...: run with the test's cache in place of the system's.
  in_cache() { unshare -m sh -c 'mount --bind "$1" /etc/ld.so.cache && shift && exec "$@"' sh "$work/ld.cache" "$@"; }
  run in_cache "$work/alone/signpad-doctor"
  expect "a library in ld.so.cache: found there, after RUNPATH" \
    "$([ $rc = 0 ] && has "$out" "[1] 통과  찾는 곳 ld.so.cache $work/cached/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 프로그램과 맞음, 프로그램이 이 파일을 씁니다" &&
       has "$out" "[2] 통과  불러옴: $work/cached/libzelkpos.so"; echo $?)"

  # The vendor's library before the cache's, through each form that
  # LD_LIBRARY_PATH takes: a trailing slash, an empty entry (the current
  # directory), ';', the same directory again, a relative directory. Rows:
  # current directory, value.
  mkdir "$work/vendor" && cp "$fakelib/libzelkpos.so" "$work/vendor/"
  while IFS='|' read -r dir form; do
    run in_cache env LD_LIBRARY_PATH="$form" sh -c 'cd "$1" && exec "$2"' sh "$dir" "$work/alone/signpad-doctor"
    expect "LD_LIBRARY_PATH='$form' from $dir: the vendor's library, found and loaded" \
      "$([ $rc = 0 ] &&
         has "$out" "[1] 통과  찾는 곳 LD_LIBRARY_PATH $work/vendor/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 프로그램과 맞음, 프로그램이 이 파일을 씁니다" &&
         has "$out" "[1] 정보  찾는 곳 ld.so.cache $work/cached/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 앞의 파일에 가려 쓰이지 않음" &&
         has "$out" "[2] 통과  불러옴: $work/vendor/libzelkpos.so" && has "$out" "[3] 정보  대역이 아닌 다른 라이브러리입니다" &&
         [ "$(grep -c "^\[1\] .* $work/vendor[/:]" <<<"$out")" = 1 ] && ! grep -q '^\[1\] .* 시스템 \.' <<<"$out"; echo $?)"
  done <<ROWS
$work|$work/vendor/
$work|$work/vendor//
$work|/nowhere;$work/vendor
$work|$work/vendor:$work/vendor/:/nowhere:$work/vendor
$work/vendor|:/nowhere
$work/vendor|/nowhere:
$work|vendor/
ROWS
else
  echo "SKIP: ld.so.cache (no mount namespace here)"
fi
rm -rf "$work/cached" "$work/ld.conf" "$work/ld.cache"

# A file that is not a library, first in the search.
mkdir "$work/text" && printf 'not a library, only text that is long enough to hold an ELF header\n' >"$work/text/libzelkpos.so"
run env LD_LIBRARY_PATH="$work/text" "$doctor"
expect "not a library: stage 1, the file and the reason named" \
  "$([ $rc = 1 ] && has "$out" "[1] 실패  찾는 곳 LD_LIBRARY_PATH $work/text/libzelkpos.so: 라이브러리 파일이 아닙니다 (ELF도 PE도 아님) - 로더가 여기서 멈춥니다 (ELF 헤더가 아닙니다)"; echo $?)"
expect "not a library: the loader's own words" \
  "$(grep -q "^\[2\] 실패  불러올 수 없습니다: $work/text/libzelkpos.so: invalid ELF header$" <<<"$out"; echo $?)"

# A symbolic link loop in the library's name: the loader cannot open it and
# looks further.
mkdir "$work/loop" && ln -s libzelkpos.so "$work/loop/libzelkpos.so"
run env LD_LIBRARY_PATH="$work/loop" "$doctor"
expect "a symbolic link loop in the library's name: passed over, as the loader passes it" \
  "$([ $rc = 1 ] && grep -q "^\[1\] 실패  찾는 곳 LD_LIBRARY_PATH $work/loop/libzelkpos.so: .* - 로더가 열지 못해 건너뜁니다$" <<<"$out" &&
     has "$out" "[2] 통과  불러옴: $bin/libzelkpos.so"; echo $?)"

# A directory in the library's name: the loader's search ends there.
mkdir -p "$work/dir/libzelkpos.so"
run env LD_LIBRARY_PATH="$work/dir" "$doctor"
expect "a directory in the library's name: the search ends there, as the loader's does" \
  "$([ $rc = 1 ] && has "$out" "[1] 실패  찾는 곳 LD_LIBRARY_PATH $work/dir/libzelkpos.so: 디렉터리입니다 - 로더가 여기서 멈춥니다" &&
     has "$out" "[2] 실패  불러올 수 없습니다: $work/dir/libzelkpos.so: cannot read file data: Is a directory"; echo $?)"

# A 32-bit library: the loader skips it without a word and takes the next.
mkdir "$work/32"
printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03\x00\x03\x00\x01\x00\x00\x00' >"$work/32/libzelkpos.so"
head -c 64 /dev/zero >>"$work/32/libzelkpos.so"
run env LD_LIBRARY_PATH="$work/32" "$doctor"
expect "32-bit: stage 1 names the file and its architecture" \
  "$([ $rc = 1 ] && has "$out" "[1] 실패  찾는 곳 LD_LIBRARY_PATH $work/32/libzelkpos.so: ELF 32비트 i386 공유 라이브러리 - 로더가 건너뜁니다 (ELF 클래스가 다릅니다, 프로그램은 ELF 64비트 x86-64)"; echo $?)"
expect "32-bit: the programs would silently load the next file" "$(has "$out" "[2] 통과  불러옴: $bin/libzelkpos.so"; echo $?)"

# The library's name without ZELK_POS_TRANS.
run env LD_LIBRARY_PATH="$notrans" "$doctor" --init
expect "no ZELK_POS_TRANS: stage 3" \
  "$([ $rc = 3 ] && has "$out" "[3] 실패  ZELK_POS_TRANS 없음: 프로그램이 시작되지 않습니다" && has "$out" "[3] 통과  CallPosSetKey 있음" &&
     has "$out" "[7] 건너뜀  ZELK_POS_TRANS가 없어 초기화를 시험하지 못했습니다"; echo $?)"

# A FIFO in the library's name: neither the doctor nor its loader waits on it.
mkdir "$work/fifo" && mkfifo "$work/fifo/libzelkpos.so"
run env LD_LIBRARY_PATH="$work/fifo" timeout 20 "$doctor"
expect "a FIFO: stage 1 names it, nothing waits" \
  "$([ $rc = 1 ] && has "$out" "[1] 실패  찾는 곳 LD_LIBRARY_PATH $work/fifo/libzelkpos.so: 보통 파일이 아닙니다 - 로더가 이 파일을 열고 기다리며 멈춥니다" &&
     has "$out" "[2] 실패  불러오기를 시험하지 않았습니다: $work/fifo/libzelkpos.so은(는) 보통 파일이 아니어서 로더가 그 앞에서 멈출 수 있습니다"; echo $?)"

# A library cut short by an interrupted copy: the loader would take it and
# die of SIGBUS. The report is whole, stage 2 naming the file and the reason.
size=$(stat -c %s "$bin/libzelkpos.so")
mkdir "$work/cut"
for cut in 1000 20000 $((size / 2)); do
  head -c "$cut" "$bin/libzelkpos.so" >"$work/cut/libzelkpos.so"
  run env LD_LIBRARY_PATH="$work/cut" "$doctor"
  expect "cut at $cut bytes: stage 1 names the file and the reason, the report is whole" \
    "$([ $rc = 1 ] && grep -qF "[1] 실패  찾는 곳 LD_LIBRARY_PATH $work/cut/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 로더가 이 파일을 골라 불러오다 멈춥니다 (잘린 파일입니다: 적재 세그먼트가 파일 끝을 넘어갑니다 (" <<<"$out" &&
       grep -q '^\[7\] ' <<<"$out" && has "$out" "진단: 1단계에서 실패"; echo $?)"
  expect "cut at $cut bytes: stage 2 fails, naming the file and the reason" \
    "$(grep -qF "[2] 실패  불러올 수 없습니다: $work/cut/libzelkpos.so: 잘린 파일입니다: 적재 세그먼트가 파일 끝을 넘어갑니다 (" <<<"$out"; echo $?)"
  out=$(LD_LIBRARY_PATH=$work/cut "$doctor" --json); rc=$?
  expect "cut at $cut bytes: --json, one object" \
    "$([ $rc = 1 ] && [ "$(wc -l <<<"$out")" = 1 ] && [[ "$out" == '{"formatVersion":2,"status":1,'* ]] && [[ "$out" == *'"library":null,'* ]]; echo $?)"
done
# Cut inside its program headers: the loader stops there with an error.
head -c 100 "$bin/libzelkpos.so" >"$work/cut/libzelkpos.so"
run env LD_LIBRARY_PATH="$work/cut" "$doctor"
expect "cut inside the program headers: the search ends there, stage 2 names the file" \
  "$([ $rc = 1 ] && has "$out" "[1] 실패  찾는 곳 LD_LIBRARY_PATH $work/cut/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 로더가 여기서 멈춥니다 (잘린 파일입니다: 프로그램 헤더가 파일 끝(100바이트)을 넘어갑니다)" &&
     has "$out" "[1] 정보  찾는 곳 RUNPATH $bin/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 앞의 파일에 가려 쓰이지 않음" &&
     has "$out" "[2] 실패  불러올 수 없습니다: $work/cut/libzelkpos.so: 잘린 파일입니다: 프로그램 헤더가 파일 끝(100바이트)을 넘어갑니다"; echo $?)"

# A library that dies while it is loaded: it dies in a child, and its signal
# is the reason. The same when the doctor's caller ignores SIGCHLD.
ignore_sigchld() { perl -e '$SIG{CHLD} = "IGNORE"; exec @ARGV or exit 127' "$@"; }
for how in "" ignore_sigchld; do
  # shellcheck disable=SC2086
  run $how env LD_LIBRARY_PATH="$crashlib" "$doctor"
  expect "a library that crashes its loader${how:+ ($how)}: stage 2 names the file and the signal" \
    "$([ $rc = 2 ] && has "$out" "[2] 실패  불러올 수 없습니다: $crashlib/libzelkpos.so: 불러오던 프로세스가 SIGBUS 시그널로 죽었습니다" &&
       has "$out" "진단: 2단계에서 실패"; echo $?)"
done
run ignore_sigchld "$doctor"
expect "SIGCHLD ignored: the stand-in loads" "$([ $rc = 0 ] && has "$out" "[2] 통과  불러옴: $bin/libzelkpos.so"; echo $?)"
# A library whose loading never ends: stopped at the time limit, its
# process gone with it.
run env LD_LIBRARY_PATH="$hanglib" ZELKPOS_HANG_PID="$work/hang.pid" timeout 60 "$doctor"
expect "a library that never loads: stage 2 at the time limit, the process gone" \
  "$([ $rc = 2 ] && has "$out" "[2] 실패  불러올 수 없습니다: $hanglib/libzelkpos.so: 불러오던 프로세스가 10초 안에 끝나지 않아 멈췄습니다" &&
     [ -s "$work/hang.pid" ] && ! kill -0 "$(cat "$work/hang.pid")" 2>/dev/null; echo $?)"
rm -f "$work/hang.pid"
# A library that leaves a process running once loaded: the process goes
# with the trial, and the report is whole.
# (Gone, or a zombie where nothing reaps the orphans.)
ended() { local state; state=$(ps -o stat= -p "$1"); [ -z "$state" ] || [[ $state == Z* ]]; }
out=$(LD_LIBRARY_PATH=$forklib ZELKPOS_FORK_PID=$work/fork.pid timeout 60 "$doctor" --json); rc=$?
sleep 0.5
expect "a library that leaves a process running: the report whole, the process gone" \
  "$([ $rc != 124 ] && [ "$(wc -l <<<"$out")" = 1 ] && [[ "$out" == '{"formatVersion":2,"status":'*'}' ]] &&
     [ -s "$work/fork.pid" ] && ended "$(cat "$work/fork.pid")"; echo $?)"
[ -s "$work/fork.pid" ] && kill -9 "$(cat "$work/fork.pid")" 2>/dev/null
rm -f "$work/fork.pid"

# A system without code page 949.
run env LD_PRELOAD="$no_cp949" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$doctor"
expect "no code page 949: stage 4" "$([ $rc = 4 ] && has "$out" "[4] 실패  이 시스템은 코드페이지 949(한국어)로 변환할 수 없습니다"; echo $?)"

# A current directory where no one, root included, may make a directory.
out=$(cd /proc && "$doctor"); rc=$?
expect "a current directory that cannot be written: stage 5" \
  "$([ $rc = 5 ] && has "$out" "[5] 실패  ERR: 디렉토리 생성실패 [/proc/SignData]"; echo $?)"
# An existing signature directory is probed, and left as it was.
mkdir SignData && touch SignData/서명이미지.bmp
"$doctor" >/dev/null; rc=$?
expect "an existing signature directory: the bitmap untouched, no probe left" \
  "$([ $rc = 0 ] && [ "$(ls -A SignData)" = 서명이미지.bmp ] && [ ! -s SignData/서명이미지.bmp ]; echo $?)"
rm -rf SignData

# The pad refuses the initialisation: the link's own message.
run env ZELKPOS_INIT_RESULTS=-1 "$doctor" --init
expect "a refused initialisation: stage 7 with the window's text" "$([ $rc = 7 ] && has "$out" "[7] 실패  초기화 오류!! / 기타오류! (결과 -1)"; echo $?)"

# Ports are information: the status does not depend on them.
run "$doctor" 7
expect "the chosen port is reported, never failed" "$([ $rc = 0 ] && grep -q '^\[6\] 정보  선택한 포트 "7" (7, ttyS6): /dev/ttyS6 ' <<<"$out"; echo $?)"

LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_LOG=$work/calls "$doctor" --init -- -5 >/dev/null
expect "'--init -- -5' sends the port -5" "$(grep -q ' 30 33 1C 2D 35 30 35 37 36 ' "$work/calls"; echo $?)"
out=$("$doctor" --help); rc=$?
expect "--help" "$([ $rc = 0 ] && [[ "$out" == "사용법: signpad-doctor"* ]]; echo $?)"
for args in "--bogus" "1 2" "-5" "--json=x" "--init -"; do
  # shellcheck disable=SC2086
  err=$("$doctor" $args 2>&1 >/dev/null); rc=$?
  expect "usage error for '$args'" "$([ $rc = 64 ] && [[ "$err" == *"사용법"* ]]; echo $?)"
done
# With --json a usage error is one object on standard output, nothing
# checked, with the reason in Korean, as signpad says it.
is_usage_json() { # OUT MESSAGE: one line, status 64, the message, nothing checked
  python3 -c 'import json,sys; o=json.loads(sys.argv[1]); sys.exit(not (list(o)[0]=="formatVersion" and o["status"]==64 and o["message"]==sys.argv[2] and o["checks"]==[] and o["library"] is None))' "$1" "$2" &&
    [ "$(wc -l <<<"$1")" = 1 ]
}
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086
  out=$("$doctor" $args 2>"$work/err"); rc=$?
  expect "--json usage error for '$args': one object, status 64, nothing on standard error" \
    "$([ $rc = 64 ] && is_usage_json "$out" "$message" && [ ! -s "$work/err" ]; echo $?)"
done <<'EOF'
--json --bogus|'--bogus': 알 수 없는 옵션입니다
--json 1 2|'2': 남는 인자입니다
--json -5|'-5': '-'로 시작하는 값은 -- 뒤에 씁니다
--init --json -|'-': '-'로 시작하는 값은 -- 뒤에 씁니다
--json ---3|'---3': '-'로 시작하는 값은 -- 뒤에 씁니다
--json --port 3|'--port': 알 수 없는 옵션입니다
--json --port 3 4|'--port', '4': 알 수 없는 옵션이나 남는 인자입니다
--json --init=x|'--init': 'x'은(는) 쓸 수 없는 값입니다
EOF
out=$(LC_ALL=ko_KR.EUC-KR "$doctor" --json "$(printf '\xff\xfe')" 2>"$work/err"); rc=$?
expect "--json with bytes that are not EUC-KR: one object, status 64" \
  "$([ $rc = 64 ] && is_usage_json "$out" '인자를 이 로케일의 문자 집합에서 변환할 수 없습니다'; echo $?)"
out=$("$doctor" -- --json 2>&1); rc=$?
expect "'-- --json' is a port, not the option" "$([ $rc = 0 ] && [[ "$out" != "{"* ]]; echo $?)"
# A report that is lost is not a failed stage.
for args in "" "--json" "--help"; do
  # shellcheck disable=SC2086
  err=$("$doctor" $args 2>&1 >/dev/full); rc=$?
  expect "'$args' to a full disk: status 74, said on standard error" "$([ $rc = 74 ] && [[ "$err" == *"표준출력에 쓰지 못했습니다"* ]]; echo $?)"
done

expect "every report: the file stage 1 calls used is the file stage 2 loads" "$([ ${#inconsistent[@]} = 0 ]; echo $?)"
for command in "${inconsistent[@]}"; do echo "  not the same file: $command"; done
report
