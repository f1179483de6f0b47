#!/usr/bin/env bash
# The console front end as a process (its answers to command lines are
# console_answer_tests' rows): its records, its streams and exit codes
# against the stand-in, and the bytes a library put in the stand-in's place
# (through LD_LIBRARY_PATH) receives, libraries that end the program; and
# the command line as both programs, signpad and signpad-doctor, take it.
# usage: cli_test.sh SIGNPAD FAKE_LIBRARY_DIR NO_CP949_PRELOAD DOCTOR
set -u
signpad=$1
fakelib=$2
no_cp949=$3
doctor=$4
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

sign_1004="31 30 30 34 1C BC AD B8 ED C0 BB C0 D4 B7 C2 C7 CF BC BC BF E4 B1 DD BE D7 3A 20 20 20 20 20 31 30 30 34 BF F8 1C C8 AE C0 CE 3D 5B 45 4E 54 45 52 C5 B0 5D 2C C3 EB BC D2 3D 5B 45 53 43 C5 B0 5D 2C C1 A4 C1 A4 3D 5B 42 41 43 4B C5 B0 5D FF"

out=$("$signpad" record sign 1004); rc=$?
expect "record sign prints the record" "$([ $rc = 0 ] && [ "$out" = "$sign_1004" ]; echo $?)"

init_3=$("$signpad" record init); rc=$?
# One "**" a value, as the stand-in's transcript shows them: their lengths do not show.
expect "record init masks the installation values" \
  "$([ $rc = 0 ] && [ "$init_3" = "30 1C 30 1C 38 30 30 32 1C ** 1C ** 1C ** 1C ** 1C 30 30 30 30 1C 30 30 30 30 1C 33 30 1C 30 35 1C 30 33 1C 33 30 35 37 36 30 30 30 30 30 30 30 30 30 FF" ]; echo $?)"

rm -f "$work/calls"
out=$(LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_LOG=$work/calls "$signpad" --version 2>"$work/err"); rc=$?
expect "--version names the version and the library that was loaded" \
  "$([ $rc = 0 ] && [ "$out" = "signpad $SIGNPAD_VERSION"$'\n'"zelkpos: $fakelib/libzelkpos.so" ] && [ ! -s "$work/err" ]; echo $?)"
out=$("$signpad" sign --version 1004); rc=$?
expect "--version after the command, the stand-in's file" \
  "$([ $rc = 0 ] && [ "$out" = "signpad $SIGNPAD_VERSION"$'\n'"zelkpos: $(dirname "$signpad")/libzelkpos.so" ]; echo $?)"
# A library the loader cannot take: the loader's status 127, before the
# console can say anything (the status table names it).
mkdir -p "$work/unloadable" && : >"$work/unloadable/libzelkpos.so"
out=$(LD_LIBRARY_PATH=$work/unloadable "$signpad" --json init 2>"$work/err"); rc=$?
expect "a library that cannot be loaded: status 127, no JSON" \
  "$([ $rc = 127 ] && [ -z "$out" ] && grep -q 'libzelkpos.so' "$work/err"; echo $?)"
# A usage error with --json is one object (the rows are in console_answer_tests).
usage_json() { # COMMAND_JSON MESSAGE
  printf '{"formatVersion":1,"command":%s,"transaction":null,"result":null,"ok":false,"message":"%s","signData":null,"bitmap":null,"record":null}' "$1" "$2"
}
expect "nothing was sent for the version" "$([ ! -e "$work/calls" ]; echo $?)"

# signpad-doctor reads its command line the same way; its usage status is 64.
doctor_usage_json() { # PORT MESSAGE
  printf '{"formatVersion":4,"status":64,"checks":[],"candidates":[],"library":null,"standIn":null,"port":"%s","ports":[],"portState":null,"initResult":null,"message":"%s"}' "$1" "$2"
}
while IFS='|' read -r args port message; do
  # shellcheck disable=SC2086
  out=$(LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_LOG=$work/calls "$doctor" $args 2>"$work/err"); rc=$?
  expect "the doctor's --json usage error for '$args'" \
    "$([ $rc = 64 ] && [ "$out" = "$(doctor_usage_json "$port" "$message")" ] && [ ! -s "$work/err" ]; echo $?)"
done <<'EOF'
--json --json=1|3|'--json': '1'은(는) 쓸 수 없는 값입니다
--json=0 --json|3|'--json': '0'은(는) 쓸 수 없는 값입니다
--json --init=|3|'--init': ''은(는) 쓸 수 없는 값입니다
--json --no-port-open=1 7|7|'--no-port-open': '1'은(는) 쓸 수 없는 값입니다
--json 7 --bogus|7|'--bogus': 알 수 없는 옵션입니다
--json -- 3 4|3|'4': 남는 인자입니다
--json 5 6|5|'6': 남는 인자입니다
EOF
for args in "--json=1" "--init=0 --no-port-open"; do
  # shellcheck disable=SC2086
  err=$(LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_LOG=$work/calls "$doctor" $args 2>&1 >"$work/out"); rc=$?
  expect "the doctor refuses '$args' as text" \
    "$([ $rc = 64 ] && [[ "$err" == "signpad-doctor: '--"*"'은(는) 쓸 수 없는 값입니다"$'\n'"사용법:"* ]] && [ ! -s "$work/out" ]; echo $?)"
done
err=$("$doctor" --no-port-open -- -- 3 2>&1 >/dev/null); rc=$?
expect "the doctor: the end of the options is no extra argument" "$([ $rc = 64 ] && [[ "$err" == "signpad-doctor: '3': 남는 인자입니다"$'\n'* ]]; echo $?)"
expect "nothing was sent for the doctor's usage errors" "$([ ! -e "$work/calls" ]; echo $?)"

# Help and version that cannot be written say so, as any other output.
err=$("$signpad" --help 2>&1 >/dev/full); rc=$?
expect "--help to a full disk" "$([ $rc = 1 ] && [ "$err" = "signpad: 표준출력에 쓰지 못했습니다: No space left on device" ]; echo $?)"
err=$("$signpad" --version 2>&1 >&-); rc=$?
expect "--version to a closed standard output" "$([ $rc = 1 ] && [[ "$err" == "signpad: 표준출력에 쓰지 못했습니다: "?* ]]; echo $?)"
err=$("$signpad" --json init 1 2 2>&1 >/dev/full); rc=$?
expect "a --json usage error to a full disk keeps status 2" "$([ $rc = 2 ] && [[ "$err" == *"표준출력에 쓰지 못했습니다"* ]]; echo $?)"

# "--" ends the options: what follows is sent as typed.
LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_LOG=$work/calls "$signpad" sign -- -5 >/dev/null 2>&1
expect "'sign -- -5' sends the amount -5" "$(grep -q '^trans 232 2D 35 1C ' "$work/calls"; echo $?)"
rm -f "$work/calls"
LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_LOG=$work/calls "$signpad" init -- -3 >/dev/null 2>&1
expect "'init -- -3' sends the port -3" "$(grep -q ' 30 33 1C 2D 33 30 35 37 36 ' "$work/calls"; echo $?)"
rm -f "$work/calls"
out=$("$signpad" sign 1004 2>"$work/err"); rc=$?
expect "sign prints the sign data and the bitmap's path" \
  "$([ $rc = 0 ] && [[ "$out" == "금액:1004원 SIGN 120x60 "* ]] && [ "$(cat "$work/err")" = "$work/SignData/서명이미지.bmp" ] && [ -s "$work/SignData/서명이미지.bmp" ]; echo $?)"

# Another library with the same name and entry points takes the stand-in's place.
rm -rf "$work/SignData"
LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_LOG=$work/calls "$signpad" sign --port 10 1004 >"$work/out" 2>"$work/err"; rc=$?
mapfile -t calls < "$work/calls"
init_10=$("$signpad" record init 10)
masked=$(sed -n 1p "$work/calls" | cut -d' ' -f3- | mask_installation_values)
expect "the replacement library was loaded and called four times" "$([ ${#calls[@]} = 4 ]; echo $?)"
# That library writes no bitmap: result 0 without one is a failure here.
expect "no bitmap: the sign data still printed, the file and reason named, status 1" \
  "$([ $rc = 1 ] && [ "$(cat "$work/out")" = "" ] && [ "$(cat "$work/err")" = "$work/SignData/서명이미지.bmp: 파일을 열 수 없습니다: No such file or directory" ]; echo $?)"
expect "initialisation bytes" "$([ "${calls[0]:0:10}" = "trans 240 " ] && [ "$masked" = "$init_10" ]; echo $?)"
expect "keys, then path" "$([ "${calls[1]}" = "key 13 27 8" ] && [ "${calls[2]}" = "path $work/SignData" ]; echo $?)"
expect "signature bytes" "$([ "${calls[3]}" = "trans 232 $sign_1004" ]; echo $?)"

# A bitmap that is there but broken, or not a file at all, is named with why.
bmp=$work/SignData/서명이미지.bmp
printf 'BM' >"$bmp"
err=$(LD_LIBRARY_PATH=$fakelib "$signpad" sign 1004 2>&1 >/dev/null); rc=$?
expect "a bitmap cut inside its headers" "$([ $rc = 1 ] && [ "$err" = "$bmp: 비트맵이 헤더 안에서 잘렸습니다" ]; echo $?)"
"$signpad" sign 1004 >/dev/null 2>&1 && head -c 1000 "$bmp" >"$work/cut.bmp" && mv "$work/cut.bmp" "$bmp"
err=$(LD_LIBRARY_PATH=$fakelib "$signpad" sign 1004 2>&1 >/dev/null); rc=$?
expect "a bitmap cut inside its rows" "$([ $rc = 1 ] && [[ "$err" == "$bmp: 비트맵이 잘렸습니다: "*"바이트 중 1000바이트만 있습니다" ]]; echo $?)"
printf 'not a picture at all' >"$bmp"
err=$(LD_LIBRARY_PATH=$fakelib "$signpad" sign 1004 2>&1 >/dev/null); rc=$?
expect "a file that is not a bitmap" "$([ $rc = 1 ] && [ "$err" = "$bmp: 비트맵이 아닙니다" ]; echo $?)"
rm -f "$bmp"; mkfifo "$bmp"
err=$(LD_LIBRARY_PATH=$fakelib timeout 20 "$signpad" sign 1004 2>&1 >/dev/null); rc=$?
expect "a FIFO in the bitmap's place is not waited on" "$([ $rc = 1 ] && [ "$err" = "$bmp: 일반 파일이 아닙니다" ]; echo $?)"
rm -f "$bmp"

# Output that is lost is a failure.
err=$("$signpad" sign 1004 2>&1 >/dev/full); rc=$?
expect "a full disk" "$([ $rc = 1 ] && [[ "$err" == *"표준출력에 쓰지 못했습니다: No space left on device" ]]; echo $?)"
err=$("$signpad" --json record init 2>&1 >/dev/full); rc=$?
expect "a full disk with --json" "$([ $rc = 1 ] && [[ "$err" == *"표준출력에 쓰지 못했습니다"* ]]; echo $?)"
"$signpad" record sign 1004 2>"$work/err" | (exec 0<&-; sleep 1); rc=${PIPESTATUS[0]}
expect "a closed pipe" "$([ $rc = 1 ] && [[ "$(cat "$work/err")" == *"Broken pipe" ]]; echo $?)"
# Messages that are lost are output lost: never a success, and a failure
# or a usage error keeps its own status. With nothing to say, nothing is lost.
while IFS='|' read -r results args status; do
  # shellcheck disable=SC2086
  ZELKPOS_INIT_RESULTS=$results "$signpad" $args >/dev/null 2>/dev/full; rc=$?
  expect "standard error lost: '$args' (initialisation $results) gives $status" "$([ $rc = "$status" ]; echo $?)"
  # shellcheck disable=SC2086
  ZELKPOS_INIT_RESULTS=$results "$signpad" $args >/dev/null 2>&-; rc=$?
  expect "standard error closed: '$args' (initialisation $results) gives $status" "$([ $rc = "$status" ]; echo $?)"
done <<'EOF'
0|init|1
0|sign 1004|1
-1|init|1
0|bogus|2
0|record init|0
0|--json init|0
EOF
# A closed standard output is a failure only where something had to be
# written to it.
while IFS='|' read -r args status; do
  # shellcheck disable=SC2086
  "$signpad" $args >&- 2>/dev/null; rc=$?
  expect "standard output closed: '$args' gives $status" "$([ $rc = "$status" ]; echo $?)"
done <<'EOF2'
init|0
record init|1
--json init|1
bogus|2
EOF2
rm -rf SignData

# A library that ends the program with status 0 as it loads, or in the
# middle of its first transaction: never a success, and the reason said
# (one JSON object with --json).
exitlib=$(dirname "$fakelib")/exitlib
exitcalllib=$(dirname "$fakelib")/exitcalllib
loading="사인패드 라이브러리가 불러오는 중에 프로그램을 끝냈습니다 (종료 상태 0): 명령은 실행되지 않았습니다"
during="사인패드 라이브러리가 명령 도중에 프로그램을 끝냈습니다 (종료 상태 0): 명령은 끝나지 않았습니다"
while IFS='|' read -r lib args command transaction; do
  # shellcheck disable=SC2086
  out=$(LD_LIBRARY_PATH=$lib "$signpad" $args 2>"$work/err"); rc=$?
  reason=$loading; [ "$lib" = "$exitcalllib" ] && reason=$during
  if [[ "$args" == --json* ]]; then
    expect "a library that exits 0 ($(basename "$lib")): '$args' gives status 3 and the reason as JSON" \
      "$([ $rc = 3 ] && [ ! -s "$work/err" ] && [ "$out" = '{"formatVersion":1,"command":'"$command"',"transaction":'"$transaction"',"result":null,"ok":false,"message":"'"$reason"'","signData":null,"bitmap":null,"record":null}' ]; echo $?)"
  else
    expect "a library that exits 0 ($(basename "$lib")): '$args' gives status 3 and the reason" \
      "$([ $rc = 3 ] && [ -z "$out" ] && [ "$(cat "$work/err")" = "signpad: $reason" ]; echo $?)"
  fi
done <<EOF2
$exitlib|init
$exitlib|sign 1004
$exitlib|--json sign 1004|"sign"|null
$exitlib|--version
$exitlib|--json bogus|null|null
$exitcalllib|init
$exitcalllib|sign 1004
$exitcalllib|--json sign 1004|"sign"|240
EOF2
# A command that never calls the library is done before it could end anything.
out=$(LD_LIBRARY_PATH=$exitcalllib "$signpad" record init 2>&1); rc=$?
expect "a library that exits 0: a command that does not call it is not stopped" "$([ $rc = 0 ] && [[ "$out" == "30 1C "* ]]; echo $?)"
# A helper process the library starts that ends with exit(): the program's
# own guard stays silent in the helper, and the program goes on to its one answer.
forkexitlib=$(dirname "$fakelib")/forkexitlib
out=$(LD_LIBRARY_PATH=$forkexitlib "$signpad" --json init 2>"$work/err"); rc=$?
expect "a library whose helper processes exit 0: '--json init' gives status 0 and one JSON object" \
  "$([ $rc = 0 ] && [ ! -s "$work/err" ] && [ "$out" = '{"formatVersion":1,"command":"init","transaction":240,"result":0,"ok":true,"message":"초기화 성공","signData":null,"bitmap":null,"record":null}' ]; echo $?)"
out=$(LD_LIBRARY_PATH=$forkexitlib "$signpad" init 2>&1); rc=$?
expect "a library whose helper processes exit 0: 'init' says its success once" "$([ $rc = 0 ] && [ "$out" = "초기화 성공" ]; echo $?)"
rm -rf SignData

# --json: one object whatever the outcome. The work directory's name holds a
# quote, a backslash, a tab and Korean, which the bitmap's path carries.
odd=$work/$'q"b\\s\t한'
mkdir "$odd" && cd "$odd" || give_up "an oddly named directory"
odd_json='q\"b\\s\t한'
out=$("$signpad" --json sign 1004 2>"$work/err"); rc=$?
expect "--json sign" "$([ $rc = 0 ] && [ ! -s "$work/err" ] && [[ "$out" == '{"formatVersion":1,"command":"sign","transaction":232,"result":0,"ok":true,"message":null,"signData":"금액:1004원 SIGN 120x60 PTS='*' CRC32='*'","bitmap":{"path":"'"${work}/${odd_json}"'/SignData/서명이미지.bmp","fresh":true,"width":120,"height":60,"fault":null},"record":null}' ]]; echo $?)"
out=$(ZELKPOS_INIT_RESULTS=-1 "$signpad" sign --json 1004); rc=$?
expect "--json with a failed initialisation" "$([ $rc = 1 ] && [ "$out" = '{"formatVersion":1,"command":"sign","transaction":240,"result":-1,"ok":false,"message":"초기화 오류!!\r\n기타오류!","signData":null,"bitmap":null,"record":null}' ] ; echo $?)" 
out=$(ZELKPOS_SIGN_RESULTS=2 "$signpad" sign --json 1004); rc=$?
expect "--json with a failed signature" "$([ $rc = 1 ] && [ "$out" = '{"formatVersion":1,"command":"sign","transaction":232,"result":2,"ok":false,"message":"서명오류!!\r\n전용선 연결 안됨","signData":null,"bitmap":null,"record":null}' ] ; echo $?)" 
rm -rf SignData
out=$(LD_LIBRARY_PATH=$fakelib "$signpad" sign --json 1004); rc=$?
expect "--json without a bitmap" "$([ $rc = 1 ] && [ "$out" = '{"formatVersion":1,"command":"sign","transaction":232,"result":0,"ok":false,"message":"'"${work}/${odd_json}"'/SignData/서명이미지.bmp: 파일을 열 수 없습니다: No such file or directory","signData":"","bitmap":{"path":"'"${work}/${odd_json}"'/SignData/서명이미지.bmp","fresh":null,"width":null,"height":null,"fault":"unreadable"},"record":null}' ] ; echo $?)"
# A picture left by an earlier signature (the library wrote none, or left
# the file as it was) is not this signature's: good in itself, yet refused.
"$signpad" sign 1004 >/dev/null 2>&1
touch -d '1 hour ago' SignData/서명이미지.bmp
out=$(LD_LIBRARY_PATH=$fakelib "$signpad" --json sign 1004 2>"$work/err"); rc=$?
expect "--json with an earlier signature's picture: fresh false, not ok" \
  "$([ $rc = 1 ] && [ ! -s "$work/err" ] && [ "$out" = '{"formatVersion":1,"command":"sign","transaction":232,"result":0,"ok":false,"message":"'"${work}/${odd_json}"'/SignData/서명이미지.bmp: 이번 서명에 쓰인 그림이 아닙니다 (요청 전부터 있던 파일 그대로입니다)","signData":"","bitmap":{"path":"'"${work}/${odd_json}"'/SignData/서명이미지.bmp","fresh":false,"width":120,"height":60,"fault":null},"record":null}' ]; echo $?)"
LD_LIBRARY_PATH=$fakelib "$signpad" sign 1004 >/dev/null 2>"$work/err"; rc=$?
expect "... and as text, a line on standard error" \
  "$([ $rc = 1 ] && [ "$(cat "$work/err")" = "$odd/SignData/서명이미지.bmp: 이번 서명에 쓰인 그림이 아닙니다 (요청 전부터 있던 파일 그대로입니다)" ]; echo $?)"
# The stand-in writes the picture anew over the earlier one.
out=$("$signpad" --json sign 1004 2>/dev/null); rc=$?
expect "a picture written over an earlier one is fresh" "$([ $rc = 0 ] && [[ "$out" == *'"fresh":true,"width":120'* ]]; echo $?)"
rm -rf SignData
# A library that prints on standard output: the report stays whole, the
# library's lines go to standard error.
# "flush": the banner leaves the process as the library loads, before main.
for chatter in 1 flush; do
for args in "--json sign 1004" "--json init" "sign 1004"; do
  # shellcheck disable=SC2086
  out=$(LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_CHATTER=$chatter "$signpad" $args 2>"$work/err"); rc=$?
  expect "a library that prints ($chatter): $args, the report alone on standard output" \
    "$([[ "$out" != *zelkpos:* ]] && { [[ "$args" != --json* ]] || [[ "$out" == '{"formatVersion":1,"command":'*'}' && "$(wc -l <<<"$out")" = 1 ]]; } &&
       grep -qx "zelkpos: loaded" "$work/err" && grep -qx "zelkpos: ZELK_POS_TRANS" "$work/err"; echo $?)"
done
done
out=$("$signpad" init --json); rc=$?
expect "--json init" "$([ $rc = 0 ] && [ "$out" = '{"formatVersion":1,"command":"init","transaction":240,"result":0,"ok":true,"message":"초기화 성공","signData":null,"bitmap":null,"record":null}' ] ; echo $?)"
out=$("$signpad" record init --json 7); rc=$?
expect "--json record init masks the installation values" "$([ $rc = 0 ] && [[ "$out" == '{"formatVersion":1,"command":"record init","transaction":240,"result":null,"ok":true,"message":null,"signData":null,"bitmap":null,"record":"30 1C 30 1C 38 30 30 32 1C ** 1C ** 1C ** 1C ** 1C '*' 1C 37 30 35 37 36 30 30 30 30 30 30 30 30 30 FF"}' ]] && [[ "$out" != *[a-z][a-z][a-z][a-z]0[0-9]* ]]; echo $?)"
out=$("$signpad" record sign --json $'1\x1c0'); rc=$?
expect "--json record refused" "$([ $rc = 1 ] && [ "$out" = '{"formatVersion":1,"command":"record sign","transaction":232,"result":null,"ok":false,"message":"서명오류!!\r\n[요청금액] 제어문자(FS, CR, LF 등)는 보낼 수 없습니다","signData":null,"bitmap":null,"record":null}' ] ; echo $?)"
cd "$work" || exit 1

# A system whose converter lacks code page 949 is named as the fault, not the amount.
no_cp949_run() { LD_PRELOAD=$no_cp949 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 "$@"; }
for amount in 1004 천원; do
  err=$(no_cp949_run "$signpad" record sign "$amount" 2>&1 >/dev/null); rc=$?
  expect "no code page 949: '$amount'" "$([ $rc = 1 ] && [ "$err" = $'서명오류!!\n이 시스템은 코드페이지 949(한국어)로 변환할 수 없습니다' ]; echo $?)"
done
out=$(no_cp949_run "$signpad" record init 3); rc=$?
expect "no code page 949: the ASCII initialisation needs none" "$([ $rc = 0 ] && [ "$out" = "$init_3" ]; echo $?)"

# The locale's character set: EUC-KR in and out; the C locale takes bytes as they come.
if locale -a | grep -qi '^ko_KR.euckr$'; then
  euc() { printf '%s' "$1" | iconv -f UTF-8 -t EUC-KR; }
  out=$(LC_ALL=ko_KR.EUC-KR "$signpad" record sign "$(euc 천원)"); rc=$?
  expect "EUC-KR: a Korean amount converted from the locale" "$([ $rc = 0 ] && [[ "$out" == "C3 B5 BF F8 1C "* ]]; echo $?)"
  LC_ALL=ko_KR.EUC-KR ZELKPOS_SIGN_RESULTS=1 "$signpad" sign 1004 2>"$work/err"; rc=$?
  expect "EUC-KR: messages in the locale's set" "$([ $rc = 1 ] && [ "$(cat "$work/err")" = "$(euc '서명이 취소되었습니다!!')" ]; echo $?)"
  # The bitmap's path is the system's bytes: a folder named in EUC-KR, and the
  # file's name as the library wrote it, so that a script can open it.
  euc_dir=$work/$(euc 한글)
  mkdir "$euc_dir" && (cd "$euc_dir" && LC_ALL=ko_KR.EUC-KR "$signpad" sign 1004 >/dev/null 2>"$work/err"); rc=$?
  expect "EUC-KR: the bitmap's path names the file" \
    "$([ $rc = 0 ] && [ "$(cat "$work/err")" = "$euc_dir/SignData/서명이미지.bmp" ] && [ -s "$(cat "$work/err")" ]; echo $?)"
  # The library's path in --version likewise, in a folder named in EUC-KR.
  cp "$fakelib/libzelkpos.so" "$euc_dir/" &&
    out=$(LC_ALL=ko_KR.EUC-KR LD_LIBRARY_PATH=$euc_dir "$signpad" --version); rc=$?
  expect "EUC-KR: --version's library path names the file" \
    "$([ $rc = 0 ] && [ "$(sed -n 2p <<<"$out")" = "zelkpos: $euc_dir/libzelkpos.so" ]; echo $?)"
  rm -f "$euc_dir/libzelkpos.so"
  rm -f "$euc_dir/SignData/서명이미지.bmp"
  (cd "$euc_dir" && LC_ALL=ko_KR.EUC-KR LD_LIBRARY_PATH=$fakelib "$signpad" sign 1004 >/dev/null 2>"$work/err"); rc=$?
  expect "EUC-KR: a missing bitmap's path names the file" \
    "$([ $rc = 1 ] && [ "$(cat "$work/err")" = "$euc_dir/SignData/서명이미지.bmp: $(euc '파일을 열 수 없습니다'): No such file or directory" ]; echo $?)"
  # A character EUC-KR cannot show is one '?', and the rest of the line prints.
  mkdir -p "$work/demo-café-pos" && : >"$work/demo-café-pos/SignData"
  err=$(cd "$work/demo-café-pos" && LC_ALL=ko_KR.EUC-KR "$signpad" sign 1004 2>&1 >/dev/null); rc=$?
  expect "EUC-KR: a folder with a character the set lacks is named to its end" \
    "$([ $rc = 1 ] && [ "$err" = "$(euc 'ERR: 디렉토리 생성실패 [')$work/demo-caf?-pos/SignData]" ]; echo $?)"
  err=$(LC_ALL=ko_KR.EUC-KR "$signpad" record sign $'\xFF\xFF' 2>&1); rc=$?
  expect "EUC-KR: bytes that are not EUC-KR are a usage error" "$([ $rc = 2 ] && [[ "$err" == *"$(euc '사용법')"* ]]; echo $?)"
  out=$(LC_ALL=ko_KR.EUC-KR "$signpad" --json record sign $'\xFF\xFF' 2>"$work/err"); rc=$?
  expect "EUC-KR: ... and with --json one object, in UTF-8" \
    "$([ $rc = 2 ] && [ "$out" = "$(usage_json null '인자를 이 로케일의 문자 집합에서 변환할 수 없습니다')" ] && [ ! -s "$work/err" ]; echo $?)"
else
  expect "locale ko_KR.EUC-KR is installed (scripts/install-deps.sh makes it)" 1
fi
out=$(LC_ALL=C "$signpad" record sign 천원); rc=$?
expect "C locale: UTF-8 bytes taken as typed" "$([ $rc = 0 ] && [[ "$out" == "C3 B5 BF F8 1C "* ]]; echo $?)"

report
