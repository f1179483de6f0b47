#!/usr/bin/env bash
# signpad-doctor against the installations an installer meets, each held to
# what the console itself does there (the doctor passes exactly where the
# programs start): the stand-in, another library in its place, a file that is not a library, a 32-bit
# library, a library without ZELK_POS_TRANS, a FIFO in the library's name, a
# library cut short, one in a glibc-hwcaps or legacy subdirectory, $LIB and
# $PLATFORM in LD_LIBRARY_PATH, a library that crashes its loader, one that
# never loads, one that leaves its process group, one that prints on a
# terminal set to stop background output, one that leaves a process
# running, the doctor ended while a load hangs, a system without code page
# 949, a current directory that cannot be written, a pad that refuses the
# initialisation, and the odd builds a vendor ships (-z nodlopen, entry
# points under a version that is not the default, a helper nobody defines,
# entry points that are data, SIGPIPE or a 15 s sleep as it loads, a crash in
# the initialisation). The loader's cache is tested in doctor_cache_test.sh.
# usage: doctor_test.sh DOCTOR SIGNPAD FAKE_LIBRARY_DIR NO_TRANS_LIBRARY_DIR NO_CP949_PRELOAD CRASH_LIBRARY_DIR
#        HANG_LIBRARY_DIR FORK_LIBRARY_DIR LEAVE_GROUP_LIBRARY_DIR PRINT_LIBRARY_DIR BUILD_DIR
set -u
doctor=$1
signpad=$2
fakelib=$3
notrans=$4
no_cp949=$5
crashlib=$6
hanglib=$7
forklib=$8
leavelib=$9
printlib=${10}
build=${11}
bin=$(dirname "$doctor")
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
# shellcheck source=doctor_report.sh
. "$(dirname "$0")/doctor_report.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
unset LD_LIBRARY_PATH
# A sanitized build catches the fatal signals itself and exits: here they
# end the programs as they do a release build's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigfpe=0:handle_sigill=0:handle_sigpipe=0"

# gone PID: the process has ended (gone, or a zombie where nothing reaps the orphans).
gone() { local state; [ -n "$1" ] && state=$(ps -o stat= -p "$1"); [ -n "$1" ] && { [ -z "$state" ] || [[ $state == Z* ]]; }; }

run "$doctor" 2>"$work/err"
expect "the stand-in: every check holds" "$([ $rc = 0 ] && has "$out" "진단: 모든 확인 통과"; echo $?)"
expect "the stand-in: a quick load says nothing on standard error" "$([ ! -s "$work/err" ]; echo $?)"
rm -f "$work/err"
expect "the stand-in: found through RUNPATH, beside the programs" \
  "$(has "$out" "[1] 통과  찾는 곳 RUNPATH $bin/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 프로그램과 맞음, 프로그램이 이 파일을 씁니다"; echo $?)"
expect "the stand-in: loaded and known" \
  "$(has "$out" "[2] 통과  불러옴: $bin/libzelkpos.so" && has "$out" "[3] 정보  이 프로젝트의 대역(stand-in) 라이브러리입니다"; echo $?)"
expect "the probe left nothing behind" "$([ -z "$(ls -A "$work")" ]; echo $?)"
out=$("$doctor" --json); rc=$?
expect "--json: one object" \
  "$([ $rc = 0 ] && [ "$(wc -l <<<"$out")" = 1 ] && [[ "$out" == '{"formatVersion":4,"status":0,"checks":[{"stage":1,'* ]] && [[ "$out" == *'"library":"'"$bin"'/libzelkpos.so","standIn":true,"port":"3",'* ]]; echo $?)"

# Another library in the stand-in's place: found first, and --init sends it
# exactly the initialisation record.
LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_LOG=$work/calls "$doctor" --init 10 >"$work/out"; rc=$?
out=$(cat "$work/out")
expect "another library: every check holds" "$([ $rc = 0 ] && has "$out" "[7] 통과  초기화 성공 (결과 0)"; echo $?)"
expect "another library: LD_LIBRARY_PATH first, as the loader searched it, the stand-in never tried" \
  "$(has "$out" "$(used_line LD_LIBRARY_PATH "$fakelib/libzelkpos.so")" && has "$out" "[1] 정보  찾는 곳 LD_LIBRARY_PATH $fakelib" &&
     ! grep -q "^\[1\] .* $bin/libzelkpos.so:" <<<"$out" && has "$out" "[3] 정보  대역이 아닌 다른 라이브러리입니다"; echo $?)"
# ... and one that prints on standard output: the report stays whole.
out=$(LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_CHATTER=1 "$doctor" --init --json 10 2>"$work/err"); rc=$?
expect "a library that prints: the --json report alone on standard output" \
  "$([ $rc = 0 ] && [ "$(wc -l <<<"$out")" = 1 ] && [[ "$out" == '{"formatVersion":4,"status":0,'*'}' ]] &&
     grep -qx "zelkpos: ZELK_POS_TRANS" "$work/err"; echo $?)"
mapfile -t calls <"$work/calls"
masked=$(cut -d' ' -f3- <<<"${calls[0]}" | mask_installation_values)
expect "--init sends the initialisation record and nothing else" \
  "$([ ${#calls[@]} = 1 ] && [ "${calls[0]:0:10}" = "trans 240 " ] && [ "$masked" = "$("$signpad" record init 10)" ]; echo $?)"
rm -f "$work/calls"
LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_LOG=$work/calls "$doctor" >/dev/null
expect "without --init the library is never called" "$([ ! -e "$work/calls" ]; echo $?)"

# No library anywhere: the programs alone in a folder of their own.
mkdir "$work/alone" && cp "$doctor" "$signpad" "$work/alone/"
run "$work/alone/signpad-doctor"
expect "no library: stage 1, and the loader's own words" \
  "$([ $rc = 1 ] && has "$out" "[1] 실패  libzelkpos.so을(를) 찾는 곳 어디에도 없습니다" &&
     has "$out" "[2] 실패  불러올 수 없습니다: libzelkpos.so: cannot open shared object file: No such file or directory" &&
     has "$out" "[3] 건너뜀  라이브러리를 불러오지 못해 확인하지 못했습니다"; echo $?)"
# ... and the doctor without the console: it cannot try their start.
rm "$work/alone/signpad"
run "$work/alone/signpad-doctor"
expect "no console beside the doctor: stage 1 names it" \
  "$([ $rc = 1 ] && grep -q "^\[1\] 실패  signpad을(를) 찾을 수 없습니다: $work/alone/signpad " <<<"$out"; echo $?)"
rm -rf "$work/alone"

# The programs and the stand-in in a folder of their own: under it, and
# under every directory of the search, the loader first tries the
# glibc-hwcaps levels that the processor supports (GLIBC_TUNABLES may take
# some away) and, up to glibc 2.36, the legacy hwcap subdirectories. The
# doctor names the file the programs' own loader takes, as signpad
# --version names it; stage 2 names the file that the loader was loading
# when it crashed or overran, as the loading process itself tells. Rows:
# subdirectory, what is put there (another library, one cut short, one that
# crashes or hangs while it loads), GLIBC_TUNABLES, the file the loader
# takes ("." for the one beside the programs). The machine must support
# x86-64-v2.
legacy=$([ "$(getconf GNU_LIBC_VERSION | sed 's/glibc 2\.//; s/\..*//')" -le 36 ] && echo yes)
while IFS='|' read -r subdir what tunables expected; do
  rm -rf "$work/inst" && mkdir -p "$work/inst/$subdir" && cp "$doctor" "$signpad" "$bin/libzelkpos.so" "$work/inst/"
  case $what in
    cut) head -c 20000 "$bin/libzelkpos.so" >"$work/inst/$subdir/libzelkpos.so" ;;
    crash) cp "$crashlib/libzelkpos.so" "$work/inst/$subdir/" ;;
    hang) cp "$hanglib/libzelkpos.so" "$work/inst/$subdir/" ;;
    *) cp "$fakelib/libzelkpos.so" "$work/inst/$subdir/" ;;
  esac
  [ "$expected" = legacy ] && expected=$([ -n "$legacy" ] && echo "$subdir" || echo .)
  file=$work/inst/$expected/libzelkpos.so; file=${file/\/.\//\/}
  run env GLIBC_TUNABLES="$tunables" "$work/inst/signpad-doctor" 2>/dev/null
  if [ "$what" = crash ] || [ "$what" = hang ]; then
    taken=$(GLIBC_TUNABLES=$tunables tried_last "$work/inst/signpad")
    ending=$([ "$what" = crash ] && echo "SIGBUS 시그널로 죽었습니다" || echo "10초 안에 끝나지 않아 멈췄습니다")
    expect "$subdir, a library that $([ "$what" = crash ] && echo crashes || echo hangs) while it loads: the programs' loader takes it, the doctor names it in stages 1 and 2" \
      "$([ "$taken" = "$file" ] && [ $rc = 2 ] && has "$out" "$(used_line RUNPATH "$file")" &&
         has "$out" "[2] 실패  불러올 수 없습니다: $file: 불러오던 프로세스가 $ending"; echo $?)"
  elif [ "$what" = cut ]; then
    GLIBC_TUNABLES=$tunables "$work/inst/signpad" --version >/dev/null 2>&1; taken=$?
    expect "$subdir, cut short: the programs die of SIGBUS, the doctor names that file in stages 1 and 2" \
      "$([ $taken = 135 ] && [ $rc = 1 ] &&
         grep -qF "[1] 실패  찾는 곳 RUNPATH $file: ELF 64비트 x86-64 공유 라이브러리 - 로더가 이 파일을 골라 불러오다 멈춥니다 (잘린 파일입니다: " <<<"$out" &&
         grep -qF "[2] 실패  불러올 수 없습니다: $file: 잘린 파일입니다: " <<<"$out"; echo $?)"
  else
    taken=$(GLIBC_TUNABLES=$tunables loaded_by "$work/inst/signpad")
    expect "$subdir${tunables:+ with $tunables}: the programs load $expected/libzelkpos.so, the doctor names it" \
      "$([ "$taken" = "$file" ] && [ $rc = 0 ] && has "$out" "$(used_line RUNPATH "$file")" && has "$out" "[2] 통과  불러옴: $file"; echo $?)"
  fi
done <<'ROWS'
glibc-hwcaps/x86-64-v2|cut||glibc-hwcaps/x86-64-v2
glibc-hwcaps/x86-64-v2|library||glibc-hwcaps/x86-64-v2
glibc-hwcaps/x86-64-v2|crash||glibc-hwcaps/x86-64-v2
glibc-hwcaps/x86-64-v2|hang||glibc-hwcaps/x86-64-v2
glibc-hwcaps/x86-64-v2|library|glibc.cpu.hwcaps=-SSE4_2|.
glibc-hwcaps/x86-64-v4|library|glibc.cpu.hwcaps=-AVX512F|.
glibc-hwcaps/x86-64-v3|library|glibc.cpu.hwcaps=-AVX2|.
glibc-hwcaps/x86-64-v9|library||.
x86_64|library||legacy
tls|library||legacy
tls/x86_64|library||legacy
ROWS
rm -rf "$work/inst"

# $LIB and $PLATFORM in LD_LIBRARY_PATH, bare or in braces: the vendor's
# library where the loader expands them, found and loaded; and the system's
# directories listed as the loader searched them, whatever LD_LIBRARY_PATH holds.
diagnostics=$(/lib64/ld-linux-x86-64.so.2 --list-diagnostics)
lib=$(sed -n 's/^dl_dst_lib="\(.*\)"$/\1/p' <<<"$diagnostics")
platform=$(sed -n 's/^dl_platform="\(.*\)"$/\1/p' <<<"$diagnostics")
system=$(/lib64/ld-linux-x86-64.so.2 --help | sed -n 's/^  \(.*\) (system search path)$/\1/p')
while IFS='|' read -r form dir; do
  rm -rf "$work/opt" && mkdir -p "$work/opt/$dir" && cp "$fakelib/libzelkpos.so" "$work/opt/$dir/"
  file=$work/opt/$dir/libzelkpos.so
  run env LD_LIBRARY_PATH="$work/opt/$form" "$doctor"
  expect "LD_LIBRARY_PATH='opt/$form': the programs load opt/$dir/libzelkpos.so, the doctor names it" \
    "$([ "$(LD_LIBRARY_PATH=$work/opt/$form loaded_by "$signpad")" = "$file" ] && [ $rc = 0 ] &&
       has "$out" "$(used_line LD_LIBRARY_PATH "$file")" && has "$out" "[2] 통과  불러옴: $file"; echo $?)"
done <<ROWS
\$LIB|$lib
\${LIB}/|$lib
\$PLATFORM|$platform
\${PLATFORM}|$platform
\$LIB/\$PLATFORM|$lib/$platform
ROWS
rm -rf "$work/opt"
mkdir "$work/bare" && cp "$doctor" "$signpad" "$work/bare/"
for form in "/nowhere/\$LIB:/nowhere/$lib" "/nowhere/\$LIB:/nowhere/\${LIB}" "\$PLATFORM:/nowhere/\$ORIGIN"; do
  run env LD_LIBRARY_PATH="$form" "$work/bare/signpad-doctor"
  listed=$(sed -n 's/^\[1\] 정보  찾는 곳 시스템 //p' <<<"$out" | tr ':' '\n')
  missing=$(for dir in $system; do [ -d "$dir" ] && ! grep -qxF "$dir" <<<"$listed" && echo "$dir"; done)
  expect "LD_LIBRARY_PATH='$form': every system directory of the loader listed, as it searched" \
    "$([ $rc = 1 ] && [ -n "$system" ] && [ -n "$listed" ] && [ -z "$missing" ]; echo $?)"
done
rm -rf "$work/bare"

# loader_words DIR: why the console's own loader refused the library in DIR.
loader_words() { LD_LIBRARY_PATH=$1 "$signpad" --version 2>&1 >/dev/null | sed -n 's/^.*: error while loading shared libraries: [^:]*: //p'; }

# A file that is not a library, first in the search.
mkdir "$work/text" && printf 'not a library, only text that is long enough to hold an ELF header\n' >"$work/text/libzelkpos.so"
run env LD_LIBRARY_PATH="$work/text" "$doctor"
expect "not a library: stage 1, the file and the loader's reason named" \
  "$([ $rc = 1 ] && [ "$(loader_words "$work/text")" = "invalid ELF header" ] &&
     has "$out" "[1] 실패  찾는 곳 LD_LIBRARY_PATH $work/text/libzelkpos.so: 라이브러리 파일이 아닙니다 (ELF도 PE도 아님) - 로더가 여기서 멈춥니다 (invalid ELF header)"; echo $?)"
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
words=$(LD_LIBRARY_PATH=$work/dir "$signpad" --version 2>&1 >/dev/null | sed -n 's/^.*: error while loading shared libraries: //p')
expect "a directory in the library's name: the search ends there, with the loader's own words" \
  "$([ $rc = 1 ] && has "$out" "[1] 실패  찾는 곳 LD_LIBRARY_PATH $work/dir/libzelkpos.so: 디렉터리입니다 - 로더가 여기서 멈춥니다 (${words#*: })" &&
     [ "$words" = "$work/dir/libzelkpos.so: cannot read file data: ${words##*: }" ] && has "$out" "[2] 실패  불러올 수 없습니다: $words"; echo $?)"

# A 32-bit library: the loader skips it without a word and takes the next.
mkdir "$work/32"
printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03\x00\x03\x00\x01\x00\x00\x00' >"$work/32/libzelkpos.so"
head -c 64 /dev/zero >>"$work/32/libzelkpos.so"
run env LD_LIBRARY_PATH="$work/32" "$doctor"
expect "32-bit: stage 1 names the file and its architecture, which is in nobody's way" \
  "$([ $rc = 0 ] && has "$out" "[1] 정보  찾는 곳 LD_LIBRARY_PATH $work/32/libzelkpos.so: ELF 32비트 i386 공유 라이브러리 - 로더가 건너뜁니다 (ELF 클래스가 다릅니다, 프로그램은 ELF 64비트 x86-64)"; echo $?)"
expect "32-bit: the programs would silently load the next file" "$(has "$out" "[2] 통과  불러옴: $bin/libzelkpos.so"; echo $?)"

# The library's name without ZELK_POS_TRANS: the programs do not start.
run env LD_LIBRARY_PATH="$notrans" "$doctor" --init
expect "no ZELK_POS_TRANS: the loader's words in stage 2, the entry point in 3, no initialisation" \
  "$([ $rc = 2 ] && ! LD_LIBRARY_PATH=$notrans "$signpad" --version >/dev/null 2>&1 &&
     grep -q "^\[2\] 실패  불러올 수 없습니다: $notrans/libzelkpos.so: symbol lookup error: .*: undefined symbol: ZELK_POS_TRANS$" <<<"$out" &&
     has "$out" "[3] 실패  ZELK_POS_TRANS 없음: 프로그램이 시작되지 않습니다" && has "$out" "[3] 통과  CallPosSetKey 있음" &&
     has "$out" "[7] 건너뜀  프로그램이 라이브러리를 불러오지 못해 초기화를 시험하지 못했습니다"; echo $?)"

# A FIFO in the library's name: the programs' loader waits on it; the
# doctor does not, and names it.
mkdir "$work/fifo" && mkfifo "$work/fifo/libzelkpos.so"
run env LD_LIBRARY_PATH="$work/fifo" timeout 30 "$doctor" 2>/dev/null
expect "a FIFO: stage 1 names it, the start stopped at the time limit" \
  "$([ $rc = 1 ] && has "$out" "[1] 실패  찾는 곳 LD_LIBRARY_PATH $work/fifo/libzelkpos.so: 보통 파일이 아닙니다 - 로더가 이 파일을 열고 기다리며 멈춥니다" &&
     has "$out" "[2] 실패  불러올 수 없습니다: $work/fifo/libzelkpos.so은(는) 보통 파일이 아니어서 로더가 그 앞에서 멈춥니다 (불러오던 프로세스가 10초 안에 끝나지 않아 멈췄습니다)"; echo $?)"

# A library cut short by an interrupted copy: the loader would take it and
# die of SIGBUS. The report is whole, stage 2 naming the file and the reason.
# The last cut falls inside the last loadable segment, read from the program
# headers: half the file lies past every segment where debugging sections
# follow them.
last_load=$(readelf -lW "$bin/libzelkpos.so" | grep -E '^ +LOAD ' | tail -n 1)
read -r _ load_offset _ _ load_size _ <<<"$last_load"
mkdir "$work/cut"
for cut in 1000 20000 $((load_offset + load_size / 2)); do
  head -c "$cut" "$bin/libzelkpos.so" >"$work/cut/libzelkpos.so"
  run env LD_LIBRARY_PATH="$work/cut" "$doctor"
  expect "cut at $cut bytes: stage 1 names the file and the reason, the report is whole" \
    "$([ $rc = 1 ] && grep -qF "[1] 실패  찾는 곳 LD_LIBRARY_PATH $work/cut/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 로더가 이 파일을 골라 불러오다 멈춥니다 (잘린 파일입니다: 적재 세그먼트가 파일 끝을 넘어갑니다 (" <<<"$out" &&
       grep -q '^\[7\] ' <<<"$out" && has "$out" "진단: 1단계에서 실패"; echo $?)"
  expect "cut at $cut bytes: stage 2 fails, naming the file and the reason" \
    "$(grep -qF "[2] 실패  불러올 수 없습니다: $work/cut/libzelkpos.so: 잘린 파일입니다: 적재 세그먼트가 파일 끝을 넘어갑니다 (" <<<"$out"; echo $?)"
  out=$(LD_LIBRARY_PATH=$work/cut "$doctor" --json); rc=$?
  expect "cut at $cut bytes: --json, one object, the cut file the one candidate used" \
    "$([ $rc = 1 ] && [ "$(wc -l <<<"$out")" = 1 ] && [[ "$out" == '{"formatVersion":4,"status":1,'* ]] && [[ "$out" == *'"library":null,'* ]] &&
       python3 -c 'import json,sys; c=json.loads(sys.argv[1])["candidates"]; sys.exit([x["path"] for x in c if x["used"]]!=[sys.argv[2]])' "$out" "$work/cut/libzelkpos.so"; echo $?)"
done
# Cut inside its header or program headers: the loader stops there with an
# error of its own, and its words are the reason, in both stages.
for cut in 40 100; do
  head -c $cut "$bin/libzelkpos.so" >"$work/cut/libzelkpos.so"
  run env LD_LIBRARY_PATH="$work/cut" "$doctor"
  words=$(loader_words "$work/cut")
  expect "cut at $cut bytes, inside the headers: the search ends there, both stages in the loader's words" \
    "$([ $rc = 1 ] && [ -n "$words" ] &&
       has "$out" "[1] 실패  찾는 곳 LD_LIBRARY_PATH $work/cut/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 로더가 여기서 멈춥니다 ($words)" &&
       ! grep -q "^\[1\] .* $bin/libzelkpos.so:" <<<"$out" && ! grep -q '잘린 파일입니다' <<<"$out" &&
       has "$out" "[2] 실패  불러올 수 없습니다: $work/cut/libzelkpos.so: $words"; echo $?)"
done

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
run env LD_LIBRARY_PATH="$hanglib" ZELKPOS_HANG_PID="$work/hang.pid" ZELKPOS_HANG_HELPER_PID="$work/helper.pid" timeout 60 "$doctor" 2>"$work/err"
expect "a library that never loads: stage 2 at the time limit, its process and the one it started gone" \
  "$([ $rc = 2 ] && has "$out" "[2] 실패  불러올 수 없습니다: $hanglib/libzelkpos.so: 불러오던 프로세스가 10초 안에 끝나지 않아 멈췄습니다" &&
     [ -s "$work/hang.pid" ] && ! kill -0 "$(cat "$work/hang.pid")" 2>/dev/null &&
     gone "$(cat "$work/helper.pid")"; echo $?)"
[ -s "$work/helper.pid" ] && kill -9 "$(cat "$work/helper.pid")" 2>/dev/null
rm -f "$work/helper.pid"
expect "a load that takes long: said once on standard error, not in the report" \
  "$([ "$(cat "$work/err")" = "라이브러리를 불러오는 중… (libzelkpos.so, 최대 10초)" ] && ! grep -q '불러오는 중' <<<"$out"; echo $?)"
rm -f "$work/hang.pid" "$work/err"

# A library whose loading moves its process into the doctor's group and
# waits: killed all the same, and the doctor ends.
run env LD_LIBRARY_PATH="$leavelib" ZELKPOS_LEAVE_PID="$work/leave.pid" timeout 60 "$doctor" 2>/dev/null
expect "a library that leaves its process group: stage 2 at the time limit, the process gone" \
  "$([ $rc = 2 ] && has "$out" "[2] 실패  불러올 수 없습니다: $leavelib/libzelkpos.so: 불러오던 프로세스가 10초 안에 끝나지 않아 멈췄습니다" &&
     [ -s "$work/leave.pid" ] && ! kill -0 "$(cat "$work/leave.pid")" 2>/dev/null; echo $?)"
[ -s "$work/leave.pid" ] && kill -9 "$(cat "$work/leave.pid")" 2>/dev/null
rm -f "$work/leave.pid"

# The doctor ended while a load hangs (Ctrl-C, SIGTERM, SIGHUP): the
# loading process ends with it, and what the library started in its group.
# SIGKILL, which the doctor cannot handle, still takes the loading process.
# Rows: signal, whether the library's own process ends too.
while read -r signal helper_too; do
  rm -f "$work/hang.pid" "$work/helper.pid"
  # A background job of a script ignores SIGINT: given back its default.
  LD_LIBRARY_PATH=$hanglib ZELKPOS_HANG_PID=$work/hang.pid ZELKPOS_HANG_HELPER_PID=$work/helper.pid \
    env --default-signal=INT "$doctor" >/dev/null 2>&1 &
  doctor_pid=$!
  for _ in $(seq 100); do [ -s "$work/hang.pid" ] && break; sleep 0.1; done
  kill -s "$signal" "$doctor_pid"
  wait "$doctor_pid"; rc=$?
  hang_pid=$(cat "$work/hang.pid" 2>/dev/null) helper_pid=$(cat "$work/helper.pid" 2>/dev/null)
  for _ in $(seq 20); do gone "$hang_pid" && { [ "$helper_too" = no ] || gone "$helper_pid"; } && break; sleep 0.1; done
  expect "the doctor ended by SIG$signal while a load hangs: it dies of it, and the loading process with it" \
    "$([ $rc = $((128 + $(kill -l "$signal"))) ] && gone "$hang_pid" && { [ "$helper_too" = no ] || gone "$helper_pid"; }; echo $?)"
  for pid in $hang_pid $helper_pid; do kill -9 "$pid" 2>/dev/null; done
done <<'ROWS'
INT yes
TERM yes
HUP yes
KILL no
ROWS
rm -f "$work/hang.pid" "$work/helper.pid"

# A library that prints while it loads, on a terminal that stops output
# from background groups (stty tostop): the load is not stopped, and what
# it printed shows on the terminal, apart from the report's lines.
out=$(LD_LIBRARY_PATH=$printlib timeout 60 script -qec "stty tostop && '$doctor'" /dev/null | tr -d '\r'
      exit "${PIPESTATUS[0]}"); rc=$?
expect "a library that prints under stty tostop: loaded at once, its lines shown" \
  "$([ $rc = 0 ] && has "$out" "[2] 통과  불러옴: $printlib/libzelkpos.so" &&
     has "$out" "zelkpos banner on standard output" && has "$out" "zelkpos banner on standard error" &&
     ! grep -q '불러오는 중' <<<"$out"; echo $?)"
# A library that leaves a process running once loaded: the process goes
# with the trial, and the report is whole.
out=$(LD_LIBRARY_PATH=$forklib ZELKPOS_FORK_PID=$work/fork.pid timeout 60 "$doctor" --json); rc=$?
sleep 0.5
expect "a library that leaves a process running: loaded, the report whole, the process gone" \
  "$([ $rc = 0 ] && [[ "$out" == *'"status":0,'* ]] && [[ "$out" == *'"library":"'"$forklib"'/libzelkpos.so",'* ]] && [ "$(wc -l <<<"$out")" = 1 ] && [[ "$out" == '{"formatVersion":4,"status":'*'}' ]] &&
     [ -s "$work/fork.pid" ] && gone "$(cat "$work/fork.pid")"; echo $?)"
[ -s "$work/fork.pid" ] && kill -9 "$(cat "$work/fork.pid")" 2>/dev/null
rm -f "$work/fork.pid"

# The odd builds a vendor ships, each held to the console's own fate with it:
# the doctor passes exactly where the programs start and initialise, and
# names why where they cannot. Rows: the library's folder, the programs'
# fate with it (work; start: they do not start; init: they start and the
# initialisation fails; slow: they start only after the doctor's 10 s), the
# doctor's status with --init, the line that says why.
fate() { # LIBRARY_DIR: the console's fate with that library
  local started begun
  begun=$(date +%s)
  LD_LIBRARY_PATH=$1 timeout 30 "$signpad" --version >/dev/null 2>&1; started=$?
  if [ $started != 0 ]; then echo start
  elif [ $(($(date +%s) - begun)) -ge 10 ]; then echo slow
  elif ! LD_LIBRARY_PATH=$1 timeout 30 "$signpad" init >/dev/null 2>&1; then echo init
  else echo work; fi
}
while IFS='|' read -r dir expected status line; do
  lib=$build/$dir
  programs=$(fate "$lib")
  run env LD_LIBRARY_PATH="$lib" timeout 60 "$doctor" --init 2>/dev/null
  json=$(LD_LIBRARY_PATH=$lib timeout 60 "$doctor" --init --json 2>/dev/null)
  expect "$dir: the programs $programs, the doctor's status is $status, naming why" \
    "$([ "$programs" = "$expected" ] && [ $rc = "$status" ] && has "$out" "$line" && [ "$(wc -l <<<"$json")" = 1 ] &&
       python3 -c 'import json,sys; o=json.loads(sys.argv[1]); sys.exit(o["status"]!=int(sys.argv[2]))' "$json" "$status"; echo $?)"
done <<ROWS
nodlopenlib|work|0|[7] 통과  초기화 성공 (결과 0)
versionedlib|work|0|[7] 통과  초기화 성공 (결과 0)
lazylib|work|0|[3] 정보  라이브러리가 쓰는 zelkpos_vendor_helper ($build/lazylib/libzelkpos.so)을(를) 어디서도 찾을 수 없습니다: 프로그램은 이를 처음 부를 때 묶으므로 시작은 됩니다
datalib|init|3|[3] 실패  ZELK_POS_TRANS이(가) 함수가 아닙니다 (데이터): 프로그램이 부르면 죽습니다
sigpipelib|start|2|[2] 실패  불러올 수 없습니다: $build/sigpipelib/libzelkpos.so: 불러오던 프로세스가 SIGPIPE 시그널로 죽었습니다
slowlib|slow|2|[2] 실패  불러올 수 없습니다: $build/slowlib/libzelkpos.so: 불러오던 프로세스가 10초 안에 끝나지 않아 멈췄습니다
initcrashlib|init|7|[7] 실패  초기화하던 프로그램이 SIGSEGV 시그널로 죽었습니다
ROWS
# A crash in the initialisation: --json is still one whole object.
out=$(LD_LIBRARY_PATH=$build/initcrashlib "$doctor" --init --json 2>/dev/null); rc=$?
expect "a crash in the initialisation: --json one whole object, stage 7 naming the signal" \
  "$([ $rc = 7 ] && [ "$(wc -l <<<"$out")" = 1 ] &&
     python3 -c 'import json,sys; o=json.loads(sys.argv[1]); sys.exit(not (o["initResult"] is None and o["library"].endswith("/initcrashlib/libzelkpos.so") and o["checks"][-1]["text"]=="초기화하던 프로그램이 SIGSEGV 시그널로 죽었습니다"))' "$out"; echo $?)"

# A library that loads and works but fails as the program ends (its
# finaliser dies of SIGSEGV or calls _exit(3)): the console does its command
# and ends badly. The doctor says it loads, names the ending, and still tries
# the initialisation. Rows: ZELKPOS_END_EXIT, the ending's words.
while IFS='|' read -r status ending; do
  said=$(LD_LIBRARY_PATH=$build/endlib ZELKPOS_END_EXIT=$status "$signpad" init 2>&1); fate=$?
  run env LD_LIBRARY_PATH="$build/endlib" ZELKPOS_END_EXIT="$status" "$doctor" --init
  json=$(LD_LIBRARY_PATH=$build/endlib ZELKPOS_END_EXIT=$status "$doctor" --init --json)
  expect "a library whose finaliser $([ -n "$status" ] && echo "exits $status" || echo crashes): it loads, ends badly, and the initialisation is tried" \
    "$(grep -qx "초기화 성공" <<<"$said" && [ $fate = "${status:-139}" ] && [ $rc = 2 ] &&
       has "$out" "[2] 실패  불러옴: $build/endlib/libzelkpos.so - 그러나 프로그램이 끝날 때 라이브러리를 마무리하던 중 $ending. 명령은 되지만 스크립트는 실패로 읽습니다" &&
       has "$out" "[7] 통과  초기화 성공 (결과 0)" && has "$out" "[7] 실패  초기화한 뒤 프로그램이 끝날 때 $ending: 스크립트는 초기화를 실패로 읽습니다" &&
       python3 -c 'import json,sys; o=json.loads(sys.argv[1]); sys.exit(not (o["library"]==sys.argv[2] and [c["code"] for c in o["checks"] if c["stage"]==2][0]=="start.endsBadly"))' "$json" "$build/endlib/libzelkpos.so"; echo $?)"
done <<'ROWS'
|SIGSEGV 시그널로 죽었습니다
3|상태 3(으)로 끝났습니다
ROWS
# A library whose start calls exit(0): the console does not get to its
# command. The doctor names the library and the exit.
said=$(LD_LIBRARY_PATH=$build/exitlib "$signpad" --version 2>/dev/null); fate=$?
run env LD_LIBRARY_PATH="$build/exitlib" "$doctor" --init 2>/dev/null
expect "a library whose start calls exit(0): named with its exit, nothing initialised" \
  "$([ -z "$said" ] && [ $rc = 2 ] &&
     has "$out" "[2] 실패  불러올 수 없습니다: $build/exitlib/libzelkpos.so: 라이브러리가 초기화하면서 프로세스를 끝냈습니다 (상태 $fate(으)로 끝났습니다). 프로그램은 명령을 하지 못하고 끝납니다" &&
     has "$out" "[7] 건너뜀  프로그램이 라이브러리를 불러오지 못해 초기화를 시험하지 못했습니다"; echo $?)"

# The console beside the doctor present but not a program that runs: the
# system cannot start it, and the doctor says why in its own words, before
# any library is blamed. Rows: what is put there, the reason.
while IFS='|' read -r kind reason; do
  rm -rf "$work/inst" && mkdir "$work/inst" && cp "$doctor" "$bin/libzelkpos.so" "$work/inst/"
  case $kind in
    mode644) cp "$signpad" "$work/inst/signpad" && chmod 644 "$work/inst/signpad" ;;
    directory) mkdir "$work/inst/signpad" ;;
    fifo) mkfifo "$work/inst/signpad" ;;
    loop) ln -s signpad "$work/inst/signpad" ;;
    zero) ln -s /dev/zero "$work/inst/signpad" ;;
    cut) head -c 3000 "$signpad" >"$work/inst/signpad" && chmod 755 "$work/inst/signpad" ;;
  esac
  timeout 10 "$work/inst/signpad" --version >/dev/null 2>&1; fate=$?
  run timeout 30 "$work/inst/signpad-doctor"
  expect "the console is $kind: it cannot start, and the doctor says why" \
    "$([ $fate != 0 ] && [ $rc = 1 ] && grep -qxF "[1] 실패  signpad을(를) 실행할 수 없습니다: $work/inst/signpad: $reason" <<<"$out" &&
       has "$out" "[2] 건너뜀  signpad을(를) 실행할 수 없어 시작을 시험하지 못했습니다" && ! grep -q '상태 127' <<<"$out"; echo $?)"
done <<'ROWS'
mode644|실행 권한이 없습니다 (권한 644)
directory|디렉터리입니다
fifo|FIFO입니다 (보통 파일이 아닙니다)
loop|심볼릭 링크가 고리를 이룹니다
zero|장치 파일입니다 (보통 파일이 아닙니다)
ROWS
cut_reason=$(sed -n 's/^\[1\] 실패  signpad을(를) 실행할 수 없습니다: [^:]*: //p' <<<"$(
  rm -rf "$work/inst" && mkdir "$work/inst" && cp "$doctor" "$bin/libzelkpos.so" "$work/inst/" &&
  head -c 3000 "$signpad" >"$work/inst/signpad" && chmod 755 "$work/inst/signpad" && "$work/inst/signpad-doctor")")
"$work/inst/signpad" --version >/dev/null 2>&1; fate=$?
expect "the console is a truncated copy: it cannot start, and the doctor says it is cut short" \
  "$([ $fate != 0 ] && [[ "$cut_reason" == "잘린 파일입니다: 적재 세그먼트가 파일 끝을 넘어갑니다 ("* ]]; echo $?)"

# The console a wrapper script that runs the real program: the doctor
# judges the program it runs, as the till meets it.
rm -rf "$work/inst" && mkdir "$work/inst" && cp "$doctor" "$bin/libzelkpos.so" "$work/inst/" && cp "$signpad" "$work/inst/signpad.real"
# shellcheck disable=SC2016 # the script's own words
printf '#!/bin/sh\nexec "$(dirname "$0")/signpad.real" "$@"\n' >"$work/inst/signpad" && chmod 755 "$work/inst/signpad"
said=$(cd "$work" && "$work/inst/signpad" init 2>&1)
run "$work/inst/signpad-doctor" --init
expect "the console a wrapper script: judged by the program it runs, which loads the stand-in and initialises" \
  "$(grep -qx "초기화 성공" <<<"$said" && [ $rc = 0 ] && has "$out" "[1] 정보  프로그램: $work/inst/signpad (ELF 64비트 x86-64)" &&
     has "$out" "[1] 정보  $work/inst/signpad은(는) 스크립트입니다: 이 스크립트가 실행하는 $work/inst/signpad.real을(를) 시험합니다" &&
     has "$out" "$(used_line RUNPATH "$work/inst/libzelkpos.so")" && has "$out" "[3] 정보  이 프로젝트의 대역(stand-in) 라이브러리입니다" &&
     has "$out" "[7] 통과  초기화 성공 (결과 0)"; echo $?)"

# The window beside the doctor, asked of its loader: what it lacks to start
# is named, and the verdict is the window's fate (it exits 127). Rows: a
# broken Qt library first in LD_LIBRARY_PATH; the console a link into
# another folder whose library is sound while the install's own is text.
if [ -x "$bin/SignPadTest" ]; then
  window_fate() { timeout 10 env QT_QPA_PLATFORM=offscreen "$@" >/dev/null 2>&1; echo $?; }
  mkdir -p "$work/qt" && printf 'not a library\n' >"$work/qt/libQt6Widgets.so.6"
  words=$(LD_LIBRARY_PATH=$work/qt "$bin/SignPadTest" 2>&1 >/dev/null | sed -n 's/^.*: error while loading shared libraries: //p')
  run env LD_LIBRARY_PATH="$work/qt" "$doctor"
  expect "a broken libQt6Widgets.so.6 in LD_LIBRARY_PATH: the window exits 127, the doctor names what it lacks" \
    "$([ "$(LD_LIBRARY_PATH=$work/qt window_fate "$bin/SignPadTest")" = 127 ] && [ $rc = 2 ] && [ -n "$words" ] &&
       has "$out" "[2] 통과  불러옴: $bin/libzelkpos.so" && has "$out" "[2] 실패  창 프로그램 SignPadTest이(가) 시작되지 않습니다: $words"; echo $?)"
  rm -rf "$work/inst" "$work/other" && mkdir "$work/inst" "$work/other"
  cp "$doctor" "$bin/SignPadTest" "$work/inst/" && printf 'not a library\n' >"$work/inst/libzelkpos.so"
  cp "$signpad" "$bin/libzelkpos.so" "$work/other/" && ln -s ../other/signpad "$work/inst/signpad"
  words=$("$work/inst/SignPadTest" 2>&1 >/dev/null | sed -n 's/^.*: error while loading shared libraries: //p')
  run "$work/inst/signpad-doctor"
  expect "the console a link into another folder, the install's own library text: the window's fate (127) is the verdict" \
    "$([ "$(window_fate "$work/inst/SignPadTest")" = 127 ] && [ $rc = 2 ] && [[ "$words" == "$work/inst/libzelkpos.so: "* ]] &&
       has "$out" "[1] 정보  $work/inst/signpad은(는) 다른 폴더의 $work/other/signpad을(를) 가리키는 링크입니다: 로더는 그 폴더에서 라이브러리를 찾으므로, 설치 폴더의 다른 프로그램과 다른 파일을 쓸 수 있습니다" &&
       has "$out" "[2] 실패  창 프로그램 SignPadTest이(가) 시작되지 않습니다: $words"; echo $?)"
  # The window not a program that runs, or a script whose loader is not
  # its own: said, never passed.
  rm -rf "$work/inst" && mkdir "$work/inst" && cp "$doctor" "$signpad" "$bin/libzelkpos.so" "$work/inst/"
  cp "$bin/SignPadTest" "$work/inst/" && chmod 644 "$work/inst/SignPadTest"
  run "$work/inst/signpad-doctor"
  expect "the window without execute permission: stage 2 says what its file is" \
    "$([ $rc = 2 ] && has "$out" "[2] 실패  SignPadTest을(를) 실행할 수 없습니다: $work/inst/SignPadTest: 실행 권한이 없습니다 (권한 644)"; echo $?)"
  # shellcheck disable=SC2016 # the script's own words
  printf '#!/bin/sh\nexec /nowhere/SignPadTest "$@"\n' >"$work/inst/SignPadTest" && chmod 755 "$work/inst/SignPadTest"
  run "$work/inst/signpad-doctor"
  expect "the window a script: its libraries said not checked, nothing passed for it" \
    "$([ $rc = 0 ] && has "$out" "[2] 정보  창 프로그램 SignPadTest은(는) 스크립트여서 그 라이브러리를 확인하지 못했습니다: $work/inst/SignPadTest" &&
       ! grep -q '창 프로그램 SignPadTest: 필요한' <<<"$out"; echo $?)"
  run "$doctor"
  expect "the window beside the doctor with what it needs: named as found" \
    "$([ $rc = 0 ] && has "$out" "[2] 통과  창 프로그램 SignPadTest: 필요한 라이브러리를 모두 찾았습니다 ($bin/libzelkpos.so)"; echo $?)"
  rm -rf "$work/inst" "$work/other" "$work/qt"
else
  echo "not tried: the window (SignPadTest is not built here)"
fi

# A program (a PIE) in the library's name, and a link to /dev/zero: the
# loader refuses each at once, in its own words, and stage 1 says so.
mkdir -p "$work/pie" "$work/zero" && cp "$signpad" "$work/pie/libzelkpos.so" && ln -s /dev/zero "$work/zero/libzelkpos.so"
for dir in pie zero; do
  words=$(loader_words "$work/$dir")
  [ "$dir" = pie ] && words=$(LD_LIBRARY_PATH=$work/pie "$signpad" --version 2>&1 >/dev/null | sed -n 's/^.*: error while loading shared libraries: libzelkpos\.so: //p')
  run env LD_LIBRARY_PATH="$work/$dir" timeout 30 "$doctor"
  expect "$dir in the library's name: refused at once, stage 1 with the loader's words" \
    "$([ $rc = 1 ] && [ -n "$words" ] &&
       grep -qxF "[1] 실패  찾는 곳 LD_LIBRARY_PATH $work/$dir/libzelkpos.so: $([ $dir = pie ] && echo 'ELF 64비트 x86-64 공유 라이브러리' || echo '보통 파일이 아닙니다') - 로더가 여기서 멈춥니다 ($words)" <<<"$out" &&
       ! grep -q '기다리며' <<<"$out"; echo $?)"
done
rm -rf "$work/pie" "$work/zero"

# A newline in the library's folder: --json's library and candidates name
# the file whole, and nothing of the loader's account reaches the screen.
newline_dir="$work/new"$'\n'"line"
mkdir -p "$newline_dir" && cp "$fakelib/libzelkpos.so" "$newline_dir/"
out=$(LD_LIBRARY_PATH=$newline_dir "$doctor" --json 2>"$work/err"); rc=$?
expect "a newline in the library's folder: --json names the file whole, nothing on standard error" \
  "$([ $rc = 0 ] && [ "$(LD_LIBRARY_PATH=$newline_dir "$signpad" --version | sed -n '/^zelkpos: /,$p' | sed '1s/^zelkpos: //')" = "$newline_dir/libzelkpos.so" ] &&
     python3 -c 'import json,sys; o=json.loads(sys.argv[1]); sys.exit(not (o["library"]==sys.argv[2] and [c["path"] for c in o["candidates"] if c["used"]]==[sys.argv[2]]))' "$out" "$newline_dir/libzelkpos.so" &&
     [ ! -s "$work/err" ]; echo $?)"
rm -rf "$newline_dir" "$work/err"

# An install whose path is longer than the system names (PATH_MAX): the
# programs' loader cannot expand $ORIGIN and they do not start; the doctor
# says why, never naming a folder it does not know.
segment=$(printf 'd%.0s' $(seq 200))
deep=$(cd "$work" && for _ in $(seq 22); do mkdir "$segment" && cd "$segment" || exit 1; done &&
  cp "$doctor" "$signpad" "$bin/libzelkpos.so" . &&
  { ./signpad --version >/dev/null 2>&1; echo "fate=$?"; } && ./signpad-doctor 2>/dev/null; echo "rc=$?")
# shellcheck disable=SC2016 # $ORIGIN is the report's word
expect "an install path longer than PATH_MAX: the programs do not start, the doctor says the path is too long" \
  "$(grep -qx 'fate=127' <<<"$deep" && grep -qx 'rc=1' <<<"$deep" &&
     grep -qxF '[1] 실패  설치 폴더의 경로가 4096바이트보다 길어 시스템이 프로그램의 위치를 알려 주지 않습니다: 로더도 $ORIGIN을 풀지 못해 프로그램이 같은 폴더의 라이브러리를 찾지 못합니다. 더 짧은 경로에 설치하십시오' <<<"$deep" &&
     ! grep -q '/proc/self' <<<"$deep"; echo $?)"
rm -rf "${work:?}/$segment"

# A bare name in LD_PRELOAD is looked for as the programs' libraries are,
# never in the current directory.
mkdir -p "$work/cwd" && cp "$fakelib/libzelkpos.so" "$work/cwd/"
run sh -c 'cd "$1" && LD_PRELOAD=libzelkpos.so ASAN_OPTIONS="$2:verify_asan_link_order=0" exec "$3"' sh "$work/cwd" "$ASAN_OPTIONS" "$doctor"
expect "a bare name in LD_PRELOAD: the file the loader takes, not the current directory's" \
  "$([ $rc = 0 ] && has "$out" "[2] 통과  불러옴: $bin/libzelkpos.so" && ! grep -q "$work/cwd/libzelkpos.so\|\./libzelkpos.so" <<<"$out"; echo $?)"
rm -rf "$work/cwd"

# A library given to the loader before any search (LD_PRELOAD): the
# programs take its entry points, and the doctor names it as they do.
preload_env=(LD_PRELOAD="$fakelib/libzelkpos.so" ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0")
run env "${preload_env[@]}" "$doctor"
expect "a preloaded library: the one the programs use, named first" \
  "$([ $rc = 0 ] && [ "$(env "${preload_env[@]}" "$signpad" --version | sed -n 's/^zelkpos: //p')" = "$fakelib/libzelkpos.so" ] &&
     has "$out" "[1] 통과  찾는 곳 LD_PRELOAD $fakelib/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 프로그램과 맞음, 프로그램이 이 파일을 씁니다" &&
     has "$out" "[2] 통과  불러옴: $fakelib/libzelkpos.so" && has "$out" "[3] 정보  대역이 아닌 다른 라이브러리입니다"; echo $?)"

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

check_consistent
report
