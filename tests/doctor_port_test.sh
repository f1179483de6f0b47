#!/usr/bin/env bash
# signpad-doctor's stage 6 on Linux, against pseudo-terminals in the place
# of serial ports: a free port; one another process holds open, in
# exclusive mode (TIOCEXCL), by flock, or by a live UUCP lock file (text or
# binary, also through a /dev/serial/by-id style link); a stale lock file; a
# port this user may not open; an absent port; devices that are no serial
# port; --no-port-open; the JSON's portState for each; and at stage 7 the
# port as the likely cause of a failed initialisation.
# usage: doctor_port_test.sh DOCTOR PORT_HOLDER
set -u
doctor=$1
holder=$2
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
# Another user, a device's group and /var/lock are root's to arrange.
if [ "$(id -u)" != 0 ]; then
  echo "skipped: the port's cases need root (setpriv, chgrp, /var/lock)"
  exit 77
fi
work=$(mktemp -d)
chmod 755 "$work"
holders=()
locks=()
cleanup() {
  for fd in "${holders[@]}"; do eval "exec $fd>&-"; done
  wait
  rm -rf "$work" "${locks[@]}"
}
trap cleanup EXIT

# hold MODE [PROGRAM]: a pseudo-terminal held as MODE says, by port_holder
# or a link to it named PROGRAM; sets $pts and $pid.
hold() {
  local fd program=${2:-$holder} out=$work/pts-$1-$RANDOM
  exec {fd}> >(echo "$BASHPID" >"$out.pid"; exec "$program" "$1" >"$out")
  holders+=("$fd")
  for _ in $(seq 100); do [ -s "$out" ] && break; sleep 0.05; done
  pts=$(cat "$out")
  pid=$(cat "$out.pid")
  [ -c "$pts" ] && [ -n "$pid" ] || give_up "port_holder $1 makes a pseudo-terminal"
}

# The JSON's portState for a doctor run with ARGS.
port_state() { run "$doctor" --json "$@" | sed -n 's/.*"portState":\("[A-Za-z]*"\|null\).*/\1/p'; }

run() { # the doctor in the work folder
  (cd "$work" && "$@")
}

# The stage 6 line that names the chosen port.
chosen() { grep '^\[6\] 정보  선택한 포트 '; }

hold free
free_pts=$pts; free_pid=$pid
out=$(run "$doctor" "$free_pts"); rc=$?
run "$doctor" --no-port-open "$free_pts" >"$work/unopened"; unopened_rc=$?
expect "a free port: opened and closed, nothing sent; the exit status is what it is without the open" \
  "$(chosen <<<"$out" | grep -qx "\[6\] 정보  선택한 포트 \"$free_pts\" (${free_pts#/dev/}): $free_pts 열었다가 닫았습니다: 다른 프로그램이 쓰고 있지 않습니다 (아무것도 보내지 않았습니다)" &&
     [ "$rc" = "$unopened_rc" ]; echo $?)"
expect "--no-port-open: the port is not opened, as the line says" \
  "$(chosen <"$work/unopened" | grep -q '(포트는 열어 보지 않습니다)$' && ! grep -q '열었다가' "$work/unopened"; echo $?)"
out=$(run "$doctor" --json "$free_pts")
expect "--json: the layout's version, the port's state, the ports as objects" \
  "$([[ "$out" == '{"formatVersion":4,'* ]] && [[ "$out" == *'"portState":"free"'* ]] &&
     { [[ "$out" == *'"ports":[]'* ]] || [[ "$out" == *'"ports":[{"name":"'* ]]; }; echo $?)"
out=$(run "$doctor" --json --no-port-open "$free_pts")
expect "--json --no-port-open: portState null" "$([[ "$out" == *'"portState":null'* ]]; echo $?)"

hold open
out=$(run "$doctor" "$pts")
expect "held open by another process, with no lock of any kind: in use, the process named" \
  "$(chosen <<<"$out" | grep -q ": $pts 다른 프로그램이 쓰고 있습니다 (열어 두고 있습니다: 프로세스 $pid (port_holder))" &&
     [ "$(port_state "$pts")" = '"inUse"' ]; echo $?)"
ln -s "$holder" "$work/$(printf 'pos\033[7m')"
hold open "$work/$(printf 'pos\033[7m')"
out=$(run "$doctor" "$pts")
expect "a process's name is shown escaped, never as the terminal's own bytes" \
  "$(chosen <<<"$out" | grep -qF "프로세스 $pid (pos\\x1B[7m)" && ! grep -q "$(printf '\033')" <<<"$out"; echo $?)"

hold excl
out=$(run "$doctor" "$pts")
expect "TIOCEXCL held (root opens it all the same): in use, the holder named, what to do" \
  "$(chosen <<<"$out" | grep -q ": $pts 다른 프로그램이 쓰고 있습니다 (다른 프로그램이 독점(TIOCEXCL)하고 있습니다: 프로세스 $pid (port_holder))\. POS 프로그램처럼 이 포트를 여는 프로그램을 닫고" ; echo $?)"
chmod 666 "$pts"
out=$(run setpriv --reuid=65534 --regid=65534 --clear-groups "$doctor" "$pts")
expect "TIOCEXCL held, as a user: EBUSY is in use" \
  "$(chosen <<<"$out" | grep -q ": $pts 다른 프로그램이 쓰고 있습니다 (다른 프로그램이 독점(TIOCEXCL)하고 있습니다"; echo $?)"

hold flock
out=$(run "$doctor" "$pts")
expect "flock held by another process: in use" \
  "$(chosen <<<"$out" | grep -q ": $pts 다른 프로그램이 쓰고 있습니다 (다른 프로그램이 flock으로 잠갔습니다: 프로세스 $pid (port_holder))"; echo $?)"
out=$(ZELKPOS_INIT_RESULTS=-1 run "$doctor" --init "$pts")
expect "--init failing on a port in use: stage 7 names the port as the likely cause" \
  "$(grep -qx '\[7\] 정보  6단계에서 포트를 다른 프로그램이 쓰고 있었습니다: 초기화 실패의 원인일 가능성이 큽니다' <<<"$out"; echo $?)"

# UUCP lock files for the free port.
lock=/var/lock/LCK..${free_pts#/dev/}; lock=${lock//pts\//pts_}
locks+=("$lock")
mkdir -p /var/lock
printf '%10d\n' "$free_pid" >"$lock"
out=$(run "$doctor" "$free_pts")
expect "a live lock file: in use, the lock and its process named" \
  "$(chosen <<<"$out" | grep -q ": $free_pts 다른 프로그램이 쓰고 있습니다 (잠금 파일 $lock: 프로세스 $free_pid (port_holder))"; echo $?)"
perl -e 'print pack("l", shift)' "$free_pid" >"$lock"
out=$(run "$doctor" "$free_pts")
expect "a live lock file holding a binary pid, as Kermit writes it: in use" \
  "$(chosen <<<"$out" | grep -q ": $free_pts 다른 프로그램이 쓰고 있습니다 (잠금 파일 $lock: 프로세스 $free_pid (port_holder))"; echo $?)"
mkdir -p "$work/by-id"; ln -s "$free_pts" "$work/by-id/usb-Pad-if00-port0"
out=$(run "$doctor" "$work/by-id/usb-Pad-if00-port0")
expect "a port named by a /dev/serial/by-id style link: the lock of the device it points at is found" \
  "$(chosen <<<"$out" | grep -q "다른 프로그램이 쓰고 있습니다 (잠금 파일 $lock: 프로세스 $free_pid" &&
     [ "$(port_state "$work/by-id/usb-Pad-if00-port0")" = '"inUse"' ]; echo $?)"
# Each form the programs that lock ports write, read as they read it.
while IFS='|' read -r form name; do
  # shellcheck disable=SC2059 # the form is the writer's own format
  printf "$form" "$free_pid" "$free_pid" >"$lock"
  expect "a live lock file as $name writes it: in use" "$([ "$(port_state "$free_pts")" = '"inUse"' ]; echo $?)"
done <<'FORMS'
%10d minicom root\n|minicom
%d\r\n|a program ending lines in CR LF
\t%d\n|a program that indents it
%d\n%d\n|a program that writes two pid lines
FORMS
true & dead=$!; wait $dead
printf '%10d\n' "$dead" >"$lock"
out=$(run "$doctor" "$free_pts")
expect "a stale lock file: named as stale, the port free" \
  "$(chosen <<<"$out" | grep -q ": 잠금 파일 $lock은(는) 오래된 것입니다 (프로세스 $dead 없음): 지워도 됩니다$" &&
     chosen <<<"$out" | grep -q "$free_pts 열었다가 닫았습니다: 다른 프로그램이"; echo $?)"
# Bytes that name no process for certain: never called stale, the port
# not called free.
for content in garbage binary; do
  if [ $content = binary ]; then perl -e 'print pack("l", shift), "\n"' "$free_pid" >"$lock"; else echo garbage >"$lock"; fi
  out=$(run "$doctor" "$free_pts")
  expect "a lock file naming no process for certain ($content): not to be deleted, portState unconfirmed" \
    "$(chosen <<<"$out" | grep -q ": 잠금 파일 $lock이(가) 어느 프로세스의 것인지 알 수 없습니다 (내용: .*): 이 포트를 쓰는 프로그램이 없는지 확인하기 전에는 지우지 마십시오$" &&
       ! grep -q '지워도 됩니다' <<<"$out" && [ "$(port_state "$free_pts")" = '"unconfirmed"' ]; echo $?)"
done
rm -f "$lock"

# A port a root process holds open, asked about by another user, who may
# not look into root's processes: not free, and the line says why.
hold open
chmod 666 "$pts"
out=$(run setpriv --reuid=65534 --regid=65534 --clear-groups "$doctor" "$pts")
expect "held by a process the user cannot look into: not called free, the unchecked processes said" \
  "$(chosen <<<"$out" | grep -q ": $pts 열었다가 닫았습니다: 쓰고 있는 프로그램을 찾지 못했지만 다 확인하지는 못했습니다 (이 사용자가 열린 파일을 볼 수 없는 프로세스 [0-9]*개)\. 관리자(root)로 다시 실행하면 모든 프로세스를 확인합니다$" &&
     ! grep -q '다른 프로그램이 쓰고 있지 않습니다' <<<"$out"; echo $?)"
out=$(run setpriv --reuid=65534 --regid=65534 --clear-groups "$doctor" --json "$pts")
expect "... and portState unconfirmed, the holder among the unchecked processes" \
  "$(python3 -c '
import json, sys
o = json.loads(sys.argv[1])
port = [c for c in o["checks"] if c["code"].startswith("port.") and "device" in c["facts"]][-1]
sys.exit(not (o["portState"] == "unconfirmed" and port["code"] == "port.unconfirmed" and int(sys.argv[2]) in port["facts"]["uncheckedPids"]))' "$out" "$pid"; echo $?)"

# A port name with a terminal's escape in it is shown escaped.
out=$(run "$doctor" "$(printf 'tty\033]0;x\007')")
expect "a port name with an escape byte: shown as \\xNN, never raw" \
  "$(chosen <<<"$out" | grep -qF '선택한 포트 "tty\x1B]0;x\x07" (tty\x1B]0;x\x07): /dev/tty\x1B]0;x\x07 이 컴퓨터에 없습니다 (/dev/tty\x1B]0;x\x07: ' &&
     ! grep -q "$(printf '\033')" <<<"$out"; echo $?)"

# A device for the dialout group only, and a user outside it.
chgrp dialout "$free_pts"; chmod 660 "$free_pts"
out=$(run setpriv --reuid=65534 --regid=65534 --clear-groups "$doctor" "$free_pts")
user=$(id -nu 65534)
expect "no permission: the device's group named, the user not in it, how to add them" \
  "$(chosen <<<"$out" | grep -qx "\[6\] 정보  선택한 포트 \"$free_pts\" (${free_pts#/dev/}): $free_pts 열 권한이 없습니다 ($free_pts의 그룹은 dialout, 모드 0660: 사용자 $user은(는) 그 그룹에 없습니다\. 관리자가 'sudo usermod -aG dialout $user'로 그룹에 넣은 뒤 다시 로그인하십시오)" &&
     [ "$(run setpriv --reuid=65534 --regid=65534 --clear-groups "$doctor" --json "$free_pts" | sed -n 's/.*"portState":"\([A-Za-z]*\)".*/\1/p')" = noPermission ]; echo $?)"
chgrp root "$free_pts"
out=$(run setpriv --reuid=65534 --regid=65534 --clear-groups "$doctor" "$free_pts")
expect "no permission on a device of root's group: no advice to join root" \
  "$(chosen <<<"$out" | grep -q "열 권한이 없습니다 ($free_pts의 그룹은 root, 모드 0660: root 그룹에는 사용자를 넣지 않습니다" &&
     ! grep -q 'usermod' <<<"$out"; echo $?)"
chgrp dialout "$free_pts"; chmod 600 "$free_pts"
out=$(run setpriv --reuid=65534 --regid=65534 --clear-groups "$doctor" "$free_pts")
expect "no permission where the group may not read and write: no advice to join it" \
  "$(chosen <<<"$out" | grep -q "모드 0600: 그룹에 들어도 읽고 쓸 수 없습니다" && ! grep -q 'usermod' <<<"$out"; echo $?)"

out=$(run "$doctor" ttyNoSuchPort)
expect "an absent port: said so, with the ports that exist" \
  "$(chosen <<<"$out" | grep -q ': /dev/ttyNoSuchPort 이 컴퓨터에 없습니다 (/dev/ttyNoSuchPort: No such file or directory)\. 있는 포트: .*\. 패드 어댑터의 이름이 붙은 포트를 고르십시오' &&
     [ "$(port_state ttyNoSuchPort)" = '"absent"' ]; echo $?)"
for device in /dev/null /dev/zero /dev/tty; do
  out=$(run "$doctor" "$device")
  expect "$device is no serial port: not opened, absent" \
    "$(chosen <<<"$out" | grep -q ": $device 이 컴퓨터에 없습니다 ($device은(는) 직렬 포트가 아닙니다 (" &&
       [ "$(port_state "$device")" = '"absent"' ]; echo $?)"
done
out=$(run "$doctor" 0)
expect "port 0: no COM port, since they count from 1" \
  "$(chosen <<<"$out" | grep -qF '[6] 정보  선택한 포트 "0" (0): 0 이 컴퓨터에 없습니다 ("0"은(는) COM 포트 번호가 아닙니다: COM 포트는 1부터 셉니다)' ; echo $?)"
out=$(run "$doctor" "")
expect "an empty port is port 1, as the programs send it" \
  "$(chosen <<<"$out" | grep -q '^\[6\] 정보  선택한 포트 "" (1, ttyS0): /dev/ttyS0 '; echo $?)"
out=$(ZELKPOS_INIT_RESULTS=-1 run "$doctor" --init 99)
expect "--init failing on an absent port (99 is ttyS98): stage 7 names the port as the likely cause" \
  "$(chosen <<<"$out" | grep -q '"99" (99, ttyS98): /dev/ttyS98 이 컴퓨터에 없습니다' &&
     grep -qx '\[7\] 정보  6단계에서 포트가 이 컴퓨터에 없었습니다: 초기화 실패의 원인일 가능성이 큽니다' <<<"$out"; echo $?)"
out=$(run "$doctor" --init 99)
expect "... and an initialisation that succeeds blames nothing" \
  "$(grep -q '^\[7\] 통과' <<<"$out" && ! grep -q '원인일 가능성' <<<"$out"; echo $?)"
out=$(run "$doctor" /etc/passwd)
expect "a file that is no device is not opened: absent" \
  "$(chosen <<<"$out" | grep -q ': /etc/passwd 이 컴퓨터에 없습니다 (/etc/passwd은(는) 장치가 아닙니다)'; echo $?)"

report
