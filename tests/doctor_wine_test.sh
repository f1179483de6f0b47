#!/usr/bin/env bash
# signpad-doctor for Windows under wine, beside the signpad.exe whose start
# it tries: the 64-bit doctor with the 64-bit stand-in beside it, and with a 32-bit zelkpos.dll in its place (the
# programs could not start; the doctor names the file and its architecture),
# and with a zelkpos.dll that needs a DLL which is nowhere; the system's
# ANSI code page other than 949 (wine takes it from the locale); stage 6
# with a pseudo-terminal mapped as COM3 (free), a device wine may not open
# for writing mapped as COM4 (refused: in use), COM9 absent, and friendly
# names from the Ports class entries the test writes; zelkpos.dll files whose
# DllMain crashes, returns FALSE, never returns, ends its process with
# status 0, or starts a process that would outlive the load: the report is
# whole every time and nothing is left running; the search order against
# what signpad.exe really loads: SafeDllSearchMode 0, 1 and 2, an empty file
# and a folder named zelkpos.dll before a good one on PATH, and PATH naming
# the program folder again in other case with a trailing backslash; a DLL
# missing two imports down and one of the other architecture; entry points
# that are data, one forwarded to a DLL that is not there, an EXE named
# zelkpos.dll and a zelkpos.dll another process holds locked; a crash in the
# initialisation; the Windows
# version, also one too old. With RUN32
# ON (this machine runs 32-bit programs under wine32) the 32-bit doctor too:
# beside its own stand-in, beside a 64-bit zelkpos.dll, and with the library
# in the 64-bit System32 where 32-bit programs never look, then in SysWOW64.
# usage: doctor_wine_test.sh WIN64_BUILD WIN32_BUILD [RUN32]   (WINEPREFIX set up by scripts/windows.sh)
set -u
win64=$1/bin
win32=$2/bin
run32=${3:-OFF}
needs_missing=$1/needsmissing/zelkpos.dll
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
# Without a folder of its own (a full disk) every path below would be under /.
work=$(mktemp -d) && [ -d "$work" ] || give_up "mktemp makes the test's folder"
system32=$WINEPREFIX/drive_c/windows/system32
syswow64=$WINEPREFIX/drive_c/windows/syswow64
dosdevices=$WINEPREFIX/dosdevices
windows=$WINEPREFIX/drive_c/windows
session='HKLM\System\CurrentControlSet\Control\Session Manager'
cleanup() {
  # The pseudo-terminal's shell goes with script(1), whose end hangs it up.
  [ -n "${script_pid:-}" ] && kill "$script_pid" 2>/dev/null
  [ -n "${pty_fd:-}" ] && eval "exec $pty_fd>&-"
  rm -rf "$work" "$system32/zelkpos.dll" "$syswow64/zelkpos.dll" "$dosdevices/com3" "$dosdevices/com4" "$windows/zelkpos.dll"
  wine_for x86_64 reg delete "$session" /v SafeDllSearchMode /f >/dev/null 2>&1
}
trap cleanup EXIT

run() { # DIR ARGS...: the doctor in DIR, run from DIR, with code page 949 unless LOCALE says; output without CR
  local dir=$1; shift
  # A doctor that hangs fails its check (status 124) instead of stopping the test.
  (cd "$dir" && LC_ALL=${LOCALE:-ko_KR.UTF-8} timeout 120 wine ./signpad-doctor.exe "$@" | tr -d '\r'; exit "${PIPESTATUS[0]}")
}

# The doctor as its installed folder has it: beside signpad.exe, with the
# MinGW runtime DLLs they import (a build beside Qt links the shared
# runtime), found where the cross-compiler keeps them.
place_doctor() { # BIN DIR
  local bin=$1 dir=$2 triple file dll
  mkdir -p "$dir"
  cp "$bin/signpad-doctor.exe" "$bin/signpad.exe" "$dir/"
  case "$(objdump -f "$bin/signpad-doctor.exe")" in
    *pei-i386*) triple=i686-w64-mingw32 ;;
    *) triple=x86_64-w64-mingw32 ;;
  esac
  local queue=("$dir/signpad-doctor.exe" "$dir/signpad.exe")
  while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}; queue=("${queue[@]:1}")
    for dll in $(objdump -p "$file" | sed -n 's/^\tDLL Name: \(lib.*\.dll\)$/\1/p'); do
      [ -f "$dir/$dll" ] && continue
      cp "$("$triple-g++-posix" -print-file-name="$dll")" "$dir/"
      queue+=("$dir/$dll")
    done
  done
}

place_doctor "$win64" "$work/64"
place_doctor "$win64" "$work/32"
place_doctor "$win64" "$work/missing"
cp "$needs_missing" "$work/missing/"
cp "$win64/zelkpos.dll" "$work/64/"
cp "$win32/zelkpos.dll" "$work/32/"

out=$(run "$work/64" --init); rc=$?
expect "64-bit stand-in: every check holds, the initialisation too" \
  "$([ $rc = 0 ] && grep -q '^\[1\] 통과  찾는 곳 프로그램 폴더 .*\\zelkpos.dll: PE x64 DLL - 프로그램과 맞음' <<<"$out" &&
     grep -qx '\[3\] 정보  이 프로젝트의 대역(stand-in) 라이브러리입니다' <<<"$out" && grep -qx '\[7\] 통과  초기화 성공 (결과 0)' <<<"$out" &&
     grep -qx '\[4\] 통과  시스템 ANSI 코드페이지 949' <<<"$out"; echo $?)"

# An English Windows (1252), and Windows' UTF-8 option (65001).
out=$(LOCALE=C.UTF-8 run "$work/64"); rc=$?
expect "ANSI code page 1252: stage 4 fails and says to make Korean the language for non-Unicode programs" \
  "$([ $rc = 4 ] && grep -q '^\[4\] 실패  시스템 ANSI 코드페이지 1252: 949여야 합니다\..* 유니코드를 지원하지 않는 프로그램용 언어(Language for non-Unicode programs)를 한국어(대한민국)로 바꾼 뒤' <<<"$out" &&
     ! grep -q 'UTF-8 사용' <<<"$out" && grep -q '^\[4\] 통과  코드페이지 949 변환 가능' <<<"$out"; echo $?)"
out=$(LOCALE=hi_IN.UTF-8 run "$work/64"); rc=$?
expect "ANSI code page 65001: stage 4 fails and says to turn the UTF-8 option off" \
  "$([ $rc = 4 ] && grep -q '^\[4\] 실패  시스템 ANSI 코드페이지 65001: 949여야 합니다\..*Unicode UTF-8 사용.*을 끄고 유니코드를 지원하지 않는 프로그램용 언어' <<<"$out"; echo $?)"

out=$(run "$work/32"); rc=$?
expect "32-bit zelkpos.dll beside the 64-bit programs: stage 1 names it and its architecture" \
  "$([ $rc = 1 ] && grep -q '^\[1\] 실패  찾는 곳 프로그램 폴더 .*\\zelkpos.dll: PE x86 DLL - 로더가 건너뜁니다 (다른 아키텍처입니다, 프로그램은 PE x64)$' <<<"$out"; echo $?)"
expect "32-bit zelkpos.dll: stage 2 is signpad.exe's own status, worded" \
  "$(grep -q '^\[2\] 실패  불러올 수 없습니다: .*불러오던 프로세스가 0xC000\(0135 필요한 DLL을 찾을 수 없습니다\|007B DLL의 형식이 잘못되었습니다\)' <<<"$out"; echo $?)"

out=$(run "$work/32" --json); rc=$?
expect "--json under wine" "$([ $rc = 1 ] && [[ "$out" == '{"formatVersion":4,"status":1,'* ]] && [[ "$out" == *'"format":"PE x86 DLL","matches":false,"used":false'* ]]; echo $?)"

out=$(run "$work/missing"); rc=$?
expect "a DLL the library needs is missing: stage 2 names it" \
  "$([ $rc = 2 ] && grep -q '^\[2\] 실패  불러올 수 없습니다: .*0xC0000135 필요한 DLL을 찾을 수 없습니다 (STATUS_DLL_NOT_FOUND)(으)로 끝났습니다$' <<<"$out" &&
     grep -q '^\[2\] 실패  .*\\zelkpos.dll에 필요한 signpad-missing.dll을(를) 찾을 수 없습니다$' <<<"$out"; echo $?)"

# Stage 6. A pseudo-terminal, kept open by a shell that script(1) starts
# on it, stands for the pad's port.
exec {pty_fd}> >(exec script -q -c 'exec sleep 600' /dev/null >/dev/null 2>&1)
script_pid=$!
for _ in $(seq 100); do
  sleeper=$(pgrep -P "$script_pid") && pts=$(readlink "/proc/$sleeper/fd/0") && [ -c "$pts" ] && break
  sleep 0.05
done
[ -c "${pts:-}" ] || give_up "script(1) makes a pseudo-terminal"
ln -sfn "$pts" "$dosdevices/com3"
# Wine opens a COM port's device for reading and writing; a file of sysfs
# refuses the writer even to root, as Windows refuses a port another
# program holds (wine shares its devices' handles freely).
ln -sfn /sys/class/tty/tty0/dev "$dosdevices/com4"
ports_key='HKLM\System\CurrentControlSet\Enum\ROOT\PORTS'
wine_for x86_64 reg add "$ports_key\0000" /v ClassGUID /d '{4d36e978-e325-11ce-bfc1-08002be10318}' /f >/dev/null
wine_for x86_64 reg add "$ports_key\0000" /v FriendlyName /d 'USB-SERIAL CH340 (COM3)' /f >/dev/null
wine_for x86_64 reg add "$ports_key\0000\Device Parameters" /v PortName /d COM3 /f >/dev/null
wine_for x86_64 reg add "$ports_key\0001" /v ClassGUID /d '{4d36e978-e325-11ce-bfc1-08002be10318}' /f >/dev/null
wine_for x86_64 reg add "$ports_key\0001" /v FriendlyName /d 'Printer Port (LPT1)' /f >/dev/null
wine_for x86_64 reg add "$ports_key\0001\Device Parameters" /v PortName /d LPT1 /f >/dev/null
wine_for x86_64 reg add 'HKLM\Hardware\DeviceMap\SERIALCOMM' /v '\Device\Silabser0' /d COM10 /f >/dev/null
wine_for x86_64 reg add 'HKLM\Hardware\DeviceMap\SERIALCOMM' /v '\Device\VCP0' /d COM2 /f >/dev/null

out=$(run "$work/64"); rc=$?
expect "stage 6: the ports in natural order, each with its friendly name or device name; printer ports left out" \
  "$(grep '^\[6\] 정보  직렬 포트 ' <<<"$out" | grep -v ' COM1: ' | diff - <(printf '%s\n' \
       '[6] 정보  직렬 포트 COM2: \Device\VCP0' '[6] 정보  직렬 포트 COM3: USB-SERIAL CH340 (COM3)' \
       '[6] 정보  직렬 포트 COM10: \Device\Silabser0') >/dev/null && ! grep -q LPT1 <<<"$out"; echo $?)"
expect "COM3 free: opened and closed, nothing sent; information only" \
  "$([ $rc = 0 ] && grep -qx '\[6\] 정보  선택한 포트 "3" (COM3): \\\\\.\\COM3 열었다가 닫았습니다: 다른 프로그램이 쓰고 있지 않습니다 (아무것도 보내지 않았습니다)' <<<"$out"; echo $?)"
out=$(run "$work/64" 4); rc=$?
expect "COM4 refused (ERROR_ACCESS_DENIED): in use, with what to do; information only" \
  "$([ $rc = 0 ] && grep -q '^\[6\] 정보  선택한 포트 "4" (COM4): \\\\\.\\COM4 다른 프로그램이 쓰고 있습니다 (.* (5))\. POS 프로그램처럼 이 포트를 여는 프로그램을 닫고 다시 시도하십시오$' <<<"$out"; echo $?)"
out=$(ZELKPOS_INIT_RESULTS=-1 run "$work/64" --init 4); rc=$?
expect "--init failing on COM4 in use: stage 7 names the port as the likely cause" \
  "$([ $rc = 7 ] && grep -qx '\[7\] 정보  6단계에서 포트를 다른 프로그램이 쓰고 있었습니다: 초기화 실패의 원인일 가능성이 큽니다' <<<"$out"; echo $?)"
out=$(run "$work/64" --json 9); rc=$?
expect "COM9 absent, with the ports there are; the JSON's port objects and state" \
  "$([ $rc = 0 ] && [[ "$out" == *'"ports":[{"name":"COM1","device":'*'},{"name":"COM2","device":"\\Device\\VCP0"},{"name":"COM3","device":"USB-SERIAL CH340 (COM3)"},{"name":"COM10","device":"\\Device\\Silabser0"}],"portState":"absent"'* ]] &&
     [[ "$out" == *'COM9 이 컴퓨터에 없습니다 ('*'). 있는 포트: COM1, COM2, COM3, COM10. 패드 어댑터의 이름이 붙은 포트를 고르십시오'* ]]; echo $?)"
out=$(run "$work/64" --no-port-open 4); rc=$?
expect "--no-port-open: COM4 not opened" "$([ $rc = 0 ] && grep -qx '\[6\] 정보  선택한 포트 "4" (COM4): 목록에 없음 (포트는 열어 보지 않습니다)' <<<"$out"; echo $?)"
out=$(run "$work/64" 'C:\windows\win.ini'); rc=$?
expect "a path is no port name: nothing is opened" \
  "$([ $rc = 0 ] && grep -q '^\[6\] 정보  선택한 포트 .*은(는) 포트 이름이 아닙니다)' <<<"$out"; echo $?)"

# signpad.exe started for the trial, and whatever a DllMain starts, end with the doctor.
# Wine shows a process's Windows command line, which names its folder.
left_running() { # DIR: the processes whose command line names it, still there after 5 s
  local dir
  dir=$(winepath -w "$1")
  for _ in $(seq 50); do
    ps -eo args | grep -F "$dir" | grep -v grep >/dev/null || return 1
    sleep 0.1
  done
  ps -eo args | grep -F "$dir" | grep -v grep
}
for fault in crash false hang exit start; do
  place_doctor "$win64" "$work/dllmain-$fault"
  cp "${win64%/bin}/dllmain/$fault/zelkpos.dll" "$work/dllmain-$fault/"
done
tick=$work/tick
export ZELKPOS_FIXTURE_TICK
ZELKPOS_FIXTURE_TICK=$(winepath -w "$tick")
check_dllmain() { # FAULT NAME PATTERN: stage 2's line for the DLL in dllmain-FAULT matches PATTERN
  local out rc
  out=$(run "$work/dllmain-$1"); rc=$?
  expect "$2: stage 2 says so, the report is whole, nothing is left running" \
    "$([ $rc = 2 ] && grep -q "^\[2\] 실패  불러올 수 없습니다: $3" <<<"$out" &&
       grep -q '^\[6\] ' <<<"$out" && grep -q '^\[7\] ' <<<"$out" &&
       [ "$(tail -n 1 <<<"$out")" = '진단: 2단계에서 실패' ] && ! left_running "$work/dllmain-$1"; echo $?)"
}
check_dllmain crash "a DllMain that crashes" '.*\\zelkpos.dll: 불러오던 프로세스가 0xC0000005 접근 위반(으)로 끝났습니다$'
check_dllmain false "a DllMain that returns FALSE" '.*\\zelkpos.dll: 불러오던 프로세스가 0xC0000142 DLL의 초기화 함수(DllMain)가 실패했습니다 (STATUS_DLL_INIT_FAILED)(으)로 끝났습니다$'
check_dllmain hang "a DllMain that never returns, stopped at the limit" '.*\\zelkpos.dll: 불러오던 프로세스가 10초 안에 끝나지 않아 멈췄습니다$'
check_dllmain exit "a DllMain that calls ExitProcess(0): a failed start, never success" \
  '프로그램이 시작했지만 불러온 라이브러리를 알리지 않았습니다$'
out=$(run "$work/dllmain-start"); rc=$?
# The ticking process ends with the doctor: its file stops changing and it
# is gone from the list of processes. Wine ends a closed job's processes a
# moment later, and a read may meet the file just emptied for a rewrite, so
# this is looked at for a few seconds; a process that outlives the doctor
# ticks on for ever.
stopped=no
for _ in 1 2 3 4 5; do
  first=$(cat "$tick" 2>/dev/null); sleep 1; second=$(cat "$tick" 2>/dev/null)
  if [ -n "$first" ] && [ "$first" = "$second" ] && ! left_running "$work/dllmain-start" >/dev/null; then
    stopped=yes
    break
  fi
done
[ $rc = 0 ] && [ $stopped = yes ] || { echo "--- status $rc, ticks '$first' '$second', the doctor said:"; echo "$out"; left_running "$work/dllmain-start"; }
expect "a DllMain that starts a process: the load succeeds, the entry points are there, and the process ends with the doctor" \
  "$([ $rc = 0 ] && grep -q '^\[2\] 통과  불러옴: .*\\zelkpos.dll$' <<<"$out" && grep -qx '\[3\] 통과  ZELK_POS_TRANS 있음' <<<"$out" &&
     [ $stopped = yes ]; echo $?)"

# The search order. signpad.exe imports zelkpos.dll, and --version names the
# file it got: the reference for the file the doctor calls used.
place_doctor "$win64" "$work/order/prog"
cp "$win64/signpad.exe" "$work/order/prog/"
mkdir -p "$work/order/cwd" "$work/order/onpath"
cp "$win64/zelkpos.dll" "$work/order/onpath/"
order_path="$(winepath -w "$work/order/onpath")"
# "signpad.exe's file|the doctor's used candidate", run from order/cwd with PATH_EXTRA first on PATH.
loaded() {
  local signpad doctor
  signpad=$(cd "$work/order/cwd" && WINEPATH="${PATH_EXTRA:-$order_path}" wine ../prog/signpad.exe --version 2>/dev/null |
            tr -d '\r' | sed -n 's/^zelkpos: //p')
  doctor=$(cd "$work/order/cwd" && WINEPATH="${PATH_EXTRA:-$order_path}" wine ../prog/signpad-doctor.exe --json 2>/dev/null |
           python3 -c 'import json,sys; print("".join(c["path"] for c in json.load(sys.stdin)["candidates"] if c["used"]))')
  echo "${signpad:-not started}|${doctor:-none}"
}
same_file() { # RESULT WANTED: both load WANTED (a Unix path; "none" for no start)
  local want=none
  [ "$2" != none ] && want=$(winepath -w "$2")
  [ "$(tr '[:upper:]' '[:lower:]' <<<"$1")" = "$(tr '[:upper:]' '[:lower:]' <<<"${want/none/not started}|$want")" ]
}
: >"$work/order/prog/zelkpos.dll"
result=$(loaded)
expect "an empty zelkpos.dll in the program folder ends the search: signpad.exe does not start, the doctor uses none ($result)" \
  "$(same_file "$result" none; echo $?)"
rm "$work/order/prog/zelkpos.dll"; mkdir "$work/order/prog/zelkpos.dll"
result=$(loaded)
expect "a folder named zelkpos.dll there ends it too ($result)" "$(same_file "$result" none; echo $?)"
rmdir "$work/order/prog/zelkpos.dll"
cp "$win64/zelkpos.dll" "$work/order/cwd/"; cp "$win64/zelkpos.dll" "$windows/"
result=$(loaded)
expect "SafeDllSearchMode unset: the Windows folder before the current folder ($result)" \
  "$(same_file "$result" "$windows/zelkpos.dll"; echo $?)"
wine_for x86_64 reg add "$session" /v SafeDllSearchMode /t REG_DWORD /d 0 /f >/dev/null
result=$(loaded)
expect "SafeDllSearchMode 0: the current folder before the system folders ($result)" \
  "$(same_file "$result" "$work/order/cwd/zelkpos.dll"; echo $?)"
# Any value but 0 keeps the safe order: 2 is not 0.
wine_for x86_64 reg add "$session" /v SafeDllSearchMode /t REG_DWORD /d 2 /f >/dev/null
result=$(loaded)
expect "SafeDllSearchMode 2: as 1, the Windows folder before the current folder ($result)" \
  "$(same_file "$result" "$windows/zelkpos.dll"; echo $?)"
wine_for x86_64 reg delete "$session" /v SafeDllSearchMode /f >/dev/null
rm "$work/order/cwd/zelkpos.dll" "$windows/zelkpos.dll"
cp "$win64/zelkpos.dll" "$work/order/prog/"
prog_again=$(winepath -w "$work/order/prog" | tr '[:upper:]' '[:lower:]')\\
out=$(cd "$work/order/cwd" && WINEPATH="$prog_again" wine ../prog/signpad-doctor.exe | tr -d '\r')
result=$(PATH_EXTRA=$prog_again loaded)
expect "PATH naming the program folder again (other case, trailing backslash) is that folder, not a second file hidden by it" \
  "$(same_file "$result" "$work/order/prog/zelkpos.dll" && ! grep -q '가려 쓰이지 않음' <<<"$out" &&
     [ "$(grep -ci 'zelkpos.dll: PE x64 DLL' <<<"$out")" = 1 ]; echo $?)"

# A missing DLL two imports down, and a needed DLL of the other architecture.
place_doctor "$win64" "$work/deep"
cp "${win64%/bin}/needsmiddle/zelkpos.dll" "${win64%/bin}/needsmiddle/signpad-middle.dll" "$work/deep/"
out=$(run "$work/deep"); rc=$?
expect "a DLL missing behind another: stage 2 names it and the DLL that needs it" \
  "$([ $rc = 2 ] && grep -q '^\[2\] 실패  .*\\signpad-middle.dll에 필요한 signpad-missing.dll을(를) 찾을 수 없습니다$' <<<"$out" &&
     ! grep -q 'zelkpos.dll에 필요한' <<<"$out"; echo $?)"
if [ -f "${win32%/bin}/needsmiddle/signpad-middle.dll" ]; then
  cp "${win32%/bin}/needsmiddle/signpad-middle.dll" "$work/deep/"
  out=$(run "$work/deep"); rc=$?
  expect "a needed DLL of the other architecture: named, with the DLL that needs it" \
    "$([ $rc = 2 ] && grep -q '^\[2\] 실패  .*\\zelkpos.dll에 필요한 signpad-middle.dll을(를) 쓸 수 없습니다: .*\\signpad-middle.dll이(가) 다른 아키텍처입니다 (PE x86 DLL, 프로그램은 PE x64)$' <<<"$out"; echo $?)"
else
  expect "the 32-bit tree has signpad-middle.dll, for the other architecture's case" 1
fi

# Entry points the programs cannot call, and files in the library's name
# that are not what they seem. Rows: the folder, the file put there as
# zelkpos.dll, the doctor's status, a line of its report (a pattern).
while IFS='|' read -r name file status line; do
  place_doctor "$win64" "$work/$name"
  cp "$file" "$work/$name/zelkpos.dll"
  out=$(run "$work/$name"); rc=$?
  expect "$name: stage $status names it" "$([ $rc = "$status" ] && grep -q "$line" <<<"$out"; echo $?)"
done <<ROWS
dataexports|${win64%/bin}/dataexports/zelkpos.dll|3|^\[3\] 실패  ZELK_POS_TRANS이(가) 함수가 아닙니다 (데이터): 프로그램이 부르면 죽습니다$
forwarded|${win64%/bin}/forwarded/zelkpos.dll|3|^\[3\] 실패  ZELK_POS_TRANS 없음: vendorcore.ZELK_POS_TRANS(으)로 넘겨지는데 그 DLL을 찾을 수 없습니다
exe|$win64/signpad.exe|1|^\[1\] 실패  찾는 곳 프로그램 폴더 .*zelkpos.dll: PE x64 (DLL 아님) - 이름은 DLL이지만 EXE입니다
ROWS
# A zelkpos.dll that crashes in the initialisation: stage 7 names the
# exception, and --json is one whole object.
place_doctor "$win64" "$work/initcrash"
cp "${win64%/bin}/initcrash/zelkpos.dll" "$work/initcrash/"
out=$(run "$work/initcrash" --init --json); rc=$?
expect "a crash in the initialisation: stage 7 names the exception, the JSON whole" \
  "$([ $rc = 7 ] && [ "$(wc -l <<<"$out")" = 1 ] &&
     python3 -c 'import json,sys; o=json.loads(sys.argv[1]); sys.exit(not (o["initResult"] is None and o["checks"][-1]["text"]=="초기화하던 프로그램이 0xC0000005 접근 위반(으)로 끝났습니다"))' "$out"; echo $?)"
# A zelkpos.dll another process holds open, sharing nothing.
place_doctor "$win64" "$work/locked"
cp "$win64/zelkpos.dll" "$win64/file_locker.exe" "$work/locked/"
coproc locker { cd "$work/locked" && exec wine ./file_locker.exe zelkpos.dll 2>/dev/null; }
read -r -t 60 held <&"${locker[0]}"; held=${held%$'\r'}
out=$(run "$work/locked"); rc=$?
exec {locker[1]}>&-
wait "$locker_PID" 2>/dev/null
expect "a zelkpos.dll another process holds locked: stage 1 says so" \
  "$([ "${held:-}" = locked ] && [ $rc = 1 ] && grep -q '^\[1\] 실패  찾는 곳 프로그램 폴더 .*zelkpos.dll: .* - 다른 프로세스가 이 파일을 잠그고 있어 로더가 읽을 수 없습니다$' <<<"$out"; echo $?)"

# The Windows version as the kernel states it, and the versions supported.
out=$(run "$work/64"); rc=$?
expect "stage 1 states the Windows version, the program's bits, and Windows 7 SP1 and later" \
  "$([ $rc = 0 ] && grep -qx '\[1\] 정보  Windows [0-9]*\.[0-9]* 빌드 [0-9]*.* (64비트 프로그램): 이 프로그램들은 Windows 7 SP1 이상을 지원합니다' <<<"$out"; echo $?)"
# winecfg names the version the prefix had, to go back to.
case "$(sed -n 's/^\[1\] 정보  Windows \([0-9.]*\) 빌드.*/\1/p' <<<"$out")" in
  6.1) before=win7 ;; 6.2) before=win8 ;; 6.3) before=win81 ;; *) before=win10 ;;
esac
wine_for x86_64 winecfg -v winxp64 >/dev/null 2>&1
out=$(run "$work/64"); rc=$?
wine_for x86_64 winecfg -v "$before" >/dev/null 2>&1
expect "Windows XP (wine told to be it): stage 1 fails, an unsupported version" \
  "$([ $rc = 1 ] && grep -q '^\[1\] 실패  Windows 5\.2 빌드 .*: 이 프로그램들은 Windows 7 SP1 이상을 지원합니다\. 이 Windows에서는 지원하지 않습니다$' <<<"$out"; echo $?)"

# The window is never started (it would open): its imports are followed as
# the loader takes them, for each architecture through its own loader.
window_arches=(x86_64)
[ "$run32" = ON ] && window_arches+=(i686)
for arch in "${window_arches[@]}"; do
  build=$1 other=$2; [ "$arch" = i686 ] && build=$2 other=$1
  dir=$work/window-$arch
  place_doctor "$build/bin" "$dir"
  cp "$build/bin/SignPadTest.exe" "$build/bin/zelkpos.dll" "$dir/"
  # timeout runs programs, not wine_for: the shell function goes in with it.
  run_window() { (cd "$dir" && LC_ALL=ko_KR.UTF-8 timeout 120 bash -c "$(declare -f wine_for); wine_for $arch ./signpad-doctor.exe" | tr -d '\r'; exit "${PIPESTATUS[0]}"); }
  # case | what the folder holds | the doctor's status | what stage 2 says of the window | what it must not say
  while IFS='|' read -r case setup status said unsaid; do
    eval "$setup"
    out=$(run_window); rc=$?
    expect "$arch window, $case" "$([ "$rc" $status ] && grep -q "$said" <<<"$out" && ! grep -q "$unsaid" <<<"$out"; echo $?)"
  done <<'CASES'
the folder as installed: all it imports is found|:|= 0|^\[2\] 통과  창 프로그램 SignPadTest\.exe: 필요한 라이브러리를 모두 찾았습니다$|창 프로그램 SignPadTest\.exe이(가)
zelkpos.dll deleted: the window lacks it, and needs it itself|rm "$dir/zelkpos.dll"|!= 0|^\[2\] 실패  창 프로그램 SignPadTest\.exe이(가) 시작되지 않습니다: [A-Z]:.*window-.*SignPadTest\.exe에 필요한 zelkpos\.dll을(를) 찾을 수 없습니다$|창 프로그램 SignPadTest\.exe: 필요한
a zelkpos.dll that needs signpad-middle.dll, which needs a DLL that is nowhere: the middle one is named as needing it|cp "$build/needsmiddle/zelkpos.dll" "$build/needsmiddle/signpad-middle.dll" "$dir/"|!= 0|^\[2\] 실패  창 프로그램 SignPadTest\.exe이(가) 시작되지 않습니다: [A-Z]:.*window-.*signpad-middle\.dll에 필요한 signpad-missing\.dll을(를) 찾을 수 없습니다$|창 프로그램 SignPadTest\.exe.*\(SignPadTest\.exe\|zelkpos\.dll\)에 필요한
the other architecture's zelkpos.dll: found but of no use, and why|cp "$other/bin/zelkpos.dll" "$dir/"; rm "$dir/signpad-middle.dll"|!= 0|^\[2\] 실패  창 프로그램 SignPadTest\.exe이(가) 시작되지 않습니다: [A-Z]:.*SignPadTest\.exe에 필요한 zelkpos\.dll을(를) 쓸 수 없습니다: .*zelkpos\.dll이(가) 다른 아키텍처입니다 |창 프로그램 SignPadTest\.exe: 필요한
the other architecture's window: not walked, since the doctor's search is not its|cp "$other/bin/SignPadTest.exe" "$build/bin/zelkpos.dll" "$dir/"|!= 0|^\[2\] 실패  SignPadTest\.exe을(를) 실행할 수 없습니다: [A-Z]:.*SignPadTest\.exe: 실행 파일이 아닙니다 (PE .*, 진단 프로그램은 PE .*)$|창 프로그램 SignPadTest\.exe
no window beside the doctor: not checked, never passed|rm "$dir/SignPadTest.exe"|= 0|^\[2\] 정보  창 프로그램 SignPadTest\.exe이(가) 없어 그 라이브러리를 확인하지 못했습니다: [A-Z]:.*window-.*SignPadTest\.exe$|창 프로그램 SignPadTest\.exe: 필요한
CASES
done

if [ "$run32" = ON ]; then
  for dir in 32-own 32-on-64 32-alone; do place_doctor "$win32" "$work/$dir"; done
  cp "$win32/zelkpos.dll" "$work/32-own/"
  cp "$win64/zelkpos.dll" "$work/32-on-64/"

  out=$(run "$work/32-own" --init); rc=$?
  expect "32-bit doctor beside the 32-bit stand-in: every check holds, SysWOW64 is named as the system folder searched" \
    "$([ $rc = 0 ] && grep -q '^\[1\] 통과  찾는 곳 프로그램 폴더 .*\\zelkpos.dll: PE x86 DLL - 프로그램과 맞음' <<<"$out" &&
       grep -qix '\[1\] 정보  찾는 곳 시스템 폴더(32비트 프로그램의 system32) C:\\windows\\syswow64: zelkpos.dll 없음' <<<"$out" &&
       ! grep -qi '찾는 곳 .* C:\\windows\\system32' <<<"$out" && grep -qx '\[7\] 통과  초기화 성공 (결과 0)' <<<"$out"; echo $?)"

  out=$(run "$work/32-on-64"); rc=$?
  expect "64-bit zelkpos.dll beside the 32-bit programs: stage 1 names the mismatch, stage 2 the file" \
    "$([ $rc = 1 ] && grep -q '^\[1\] 실패  찾는 곳 프로그램 폴더 .*\\zelkpos.dll: PE x64 DLL - 로더가 건너뜁니다 (다른 아키텍처입니다, 프로그램은 PE x86)$' <<<"$out" &&
       grep -q '^\[2\] 실패  불러올 수 없습니다: .*불러오던 프로세스가 0xC000' <<<"$out"; echo $?)"

  # The 64-bit Explorer's System32: 32-bit programs see another folder by that name.
  cp "$win32/zelkpos.dll" "$system32/"
  out=$(run "$work/32-alone"); rc=$?
  expect "32-bit zelkpos.dll in the 64-bit System32: never searched, and where it goes instead" \
    "$([ $rc = 1 ] && grep -qi '^\[1\] 실패  64비트 시스템 폴더 C:\\windows\\System32\\zelkpos.dll: PE x86 DLL - 32비트 프로그램은 이 폴더를 찾지 않습니다 .*: 32비트 zelkpos.dll은(는) 프로그램 폴더나 C:\\windows\\syswow64에 두십시오$' <<<"$out"; echo $?)"
  mv "$system32/zelkpos.dll" "$syswow64/"
  out=$(run "$work/32-alone"); rc=$?
  expect "... moved to SysWOW64 it is found and loaded there" \
    "$([ $rc = 0 ] && grep -qi '^\[1\] 통과  찾는 곳 시스템 폴더(32비트 프로그램의 system32) C:\\windows\\syswow64\\zelkpos.dll: PE x86 DLL - 프로그램과 맞음' <<<"$out" &&
       grep -qix '\[2\] 통과  불러옴: C:\\windows\\syswow64\\zelkpos.dll' <<<"$out" && ! grep -q '64비트 시스템 폴더' <<<"$out"; echo $?)"
  rm -f "$syswow64/zelkpos.dll"

  out=$(LOCALE=C.UTF-8 run "$work/32-own"); rc=$?
  expect "32-bit doctor under ANSI code page 1252: stage 4 fails" \
    "$([ $rc = 4 ] && grep -q '^\[4\] 실패  시스템 ANSI 코드페이지 1252: 949여야 합니다' <<<"$out"; echo $?)"
fi

report
