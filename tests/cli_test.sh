#!/usr/bin/env bash
# The console front end end to end: its records, its exit codes and messages
# against the stand-in, and the bytes a library put in the stand-in's place
# (through LD_LIBRARY_PATH) receives.
# usage: cli_test.sh SIGNPAD FAKE_LIBRARY_DIR
set -u
signpad=$1
fakelib=$2
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

sign_1004="31 30 30 34 1C BC AD B8 ED C0 BB C0 D4 B7 C2 C7 CF BC BC BF E4 B1 DD BE D7 3A 20 20 20 20 20 31 30 30 34 BF F8 1C C8 AE C0 CE 3D 5B 45 4E 54 45 52 C5 B0 5D 2C C3 EB BC D2 3D 5B 45 53 43 C5 B0 5D 2C C1 A4 C1 A4 3D 5B 42 41 43 4B C5 B0 5D FF"

out=$("$signpad" record sign 1004); rc=$?
expect "record sign prints the record" "$([ $rc = 0 ] && [ "$out" = "$sign_1004" ]; echo $?)"

init_3=$("$signpad" record init); rc=$?
expect "record init masks the installation values" \
  "$([ $rc = 0 ] && [[ "$init_3" == "30 1C 30 1C 38 30 30 32 1C ** "*"** 1C 30 30 30 30 1C 30 30 30 30 1C 33 30 1C 30 35 1C 30 33 1C 33 30 35 37 36 30 30 30 30 30 30 30 30 30 FF" ]]; echo $?)"

err=$("$signpad" record sign $'10\x1c04' 2>&1 >/dev/null); rc=$?
expect "record sign refuses a control character" "$([ $rc = 1 ] && [[ "$err" == *"[요청금액] 제어문자"* ]]; echo $?)"

for args in "" "bogus" "init 1 2" "sign" "sign --port 3" "record" "record sign"; do
  # shellcheck disable=SC2086
  err=$("$signpad" $args 2>&1 >/dev/null); rc=$?
  expect "usage for '$args'" "$([ $rc = 2 ] && [[ "$err" == *"사용법"* ]]; echo $?)"
done

err=$("$signpad" init 2>&1); rc=$?
expect "init succeeds" "$([ $rc = 0 ] && [ "$err" = "초기화 성공" ]; echo $?)"

out=$("$signpad" sign 1004 2>"$work/err"); rc=$?
expect "sign prints the sign data and the bitmap's path" \
  "$([ $rc = 0 ] && [[ "$out" == "금액:1004원 SIGN 120x60 "* ]] && [ "$(cat "$work/err")" = "$work/SignData/서명이미지.bmp" ] && [ -s "$work/SignData/서명이미지.bmp" ]; echo $?)"

err=$(ZELKPOS_SIGN_RESULTS=1 "$signpad" sign --port 4 1004 2>&1); rc=$?
expect "a cancelled signature" "$([ $rc = 1 ] && [ "$err" = "서명이 취소되었습니다!!" ]; echo $?)"

err=$(ZELKPOS_INIT_RESULTS=-1 "$signpad" init 2>&1); rc=$?
expect "a failed initialisation" "$([ $rc = 1 ] && [ "$err" = $'초기화 오류!!\n기타오류!' ]; echo $?)"

# Another library with the same name and entry points takes the stand-in's place.
rm -rf "$work/SignData"
LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_LOG=$work/calls "$signpad" sign --port 10 1004 >/dev/null 2>&1; rc=$?
mapfile -t calls < "$work/calls"
init_10=$("$signpad" record init 10)
masked=$(sed -n 1p "$work/calls" | cut -d' ' -f3- | awk -v want="$init_10" '
  BEGIN { n = split(want, w, " ") }
  { if (NF != n) { print "length"; exit } for (i = 1; i <= NF; i++) if (w[i] != "**" && w[i] != $i) { print "byte " i; exit } print "same" }')
expect "the replacement library was loaded and called four times" "$([ $rc = 0 ] && [ ${#calls[@]} = 4 ]; echo $?)"
expect "initialisation bytes" "$([ "${calls[0]:0:10}" = "trans 240 " ] && [ "$masked" = same ]; echo $?)"
expect "keys, then path" "$([ "${calls[1]}" = "key 13 27 8" ] && [ "${calls[2]}" = "path $work/SignData" ]; echo $?)"
expect "signature bytes" "$([ "${calls[3]}" = "trans 232 $sign_1004" ]; echo $?)"

report
