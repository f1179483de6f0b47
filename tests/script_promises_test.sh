#!/usr/bin/env bash
# What docs/scripting.md and docs/stand-in.md promise a script, checked as a
# script meets it: the console's JSON `result` stays null when the library
# was not asked for the signature, `ok` goes with the exit status, the
# doctor's `initResult` is the library's answer, and an empty stand-in
# setting is the same as none.
# usage: script_promises_test.sh SIGNPAD DOCTOR FAKE_LIBRARY_DIR
set -u
signpad=$1
doctor=$2
fakelib=$3
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
enter_work_dir
unset LD_LIBRARY_PATH ZELKPOS_INIT_RESULTS ZELKPOS_SIGN_RESULTS ZELKPOS_SIGN_BITMAP ZELKPOS_DELAY_MS ZELKPOS_TRACE
export ZELKPOS_PAD=auto

# The signature request refused before the library is asked (an amount the
# record cannot carry, a plain file where the signature directory goes):
# the library is called for the initialisation alone, and `result` is null,
# not the initialisation's 0. Rows: what, the amount, what is made first.
while IFS='|' read -r what amount made; do
  rm -rf SignData calls
  [ "$made" = file ] && : >SignData
  out=$(LD_LIBRARY_PATH=$fakelib ZELKPOS_FAKE_LOG=$work/calls "$signpad" sign --json -- "$(printf "$amount")" 2>"$work/err"); rc=$?
  mapfile -t calls <"$work/calls"
  expect "$what: the library initialised, never asked to sign" \
    "$([ ${#calls[@]} -ge 1 ] && [ "${calls[0]:0:10}" = "trans 240 " ] && ! grep -q '^trans 232' "$work/calls"; echo $?)"
  expect "$what: status 1, transaction 232, result null, ok false, nothing on standard error" \
    "$([ $rc = 1 ] && [ ! -s "$work/err" ] &&
       [[ "$out" == '{"formatVersion":1,"command":"sign","transaction":232,"result":null,"ok":false,"message":"'*'","signData":null,"bitmap":null,"record":null}' ]]; echo $?)"
done <<'ROWS'
an amount with a line break|10\n04|
an amount with the field separator|10\03404|
a plain file named SignData|1004|file
ROWS
rm -rf SignData

# `ok` is true exactly when the status is 0: success, a cancel, a failed
# initialisation, a usage error.
while IFS='|' read -r what settings args; do
  # shellcheck disable=SC2086 # the rows' words
  out=$(env $settings "$signpad" --json $args 2>/dev/null); rc=$?
  ok=$([[ "$out" == *'"ok":true,'* ]] && echo 0 || echo 1)
  expect "$what: ok $([ "$ok" = 0 ] && echo true || echo false) with status $rc" \
    "$([ "$([ $rc = 0 ] && echo 0 || echo 1)" = "$ok" ] && [[ "$out" == '{"formatVersion":1,'*'}' ]]; echo $?)"
done <<'ROWS'
a signature|ZELKPOS_SIGN_RESULTS=|sign 1004
a cancelled signature|ZELKPOS_SIGN_RESULTS=1|sign 1004
a failed initialisation|ZELKPOS_INIT_RESULTS=-1|init
an initialisation|ZELKPOS_INIT_RESULTS=3|init
a usage error|ZELKPOS_SIGN_RESULTS=|sign
ROWS

# An empty setting is the same as none: the customer signs, no setting is
# named as not valid.
for variable in ZELKPOS_INIT_RESULTS ZELKPOS_SIGN_RESULTS ZELKPOS_SIGN_BITMAP ZELKPOS_DELAY_MS ZELKPOS_PAD_TIMEOUT; do
  rm -rf SignData
  out=$(env "$variable=" "$signpad" sign 1004 2>"$work/err"); rc=$?
  expect "$variable empty: the pad signs, nothing named" \
    "$([ $rc = 0 ] && [[ "$out" == "금액:1004원 SIGN 120x60 "* ]] && [ "$(cat "$work/err")" = "$work/SignData/서명이미지.bmp" ]; echo $?)"
done

# The doctor's `initResult`: null without --init, else what the library
# answered, a failure (stage 7) as well as a success.
out=$("$doctor" --json --no-port-open 2>/dev/null); rc=$?
expect "the doctor without --init: initResult null" "$([ $rc = 0 ] && [[ "$out" == *'"initResult":null,'* ]]; echo $?)"
for answer in 0 5 -1 -5; do
  out=$(ZELKPOS_INIT_RESULTS=$answer "$doctor" --init --json --no-port-open 2>/dev/null); rc=$?
  status=$([ "$answer" -ge 0 ] && echo 0 || echo 7)
  expect "the doctor with --init, the library answering $answer: initResult $answer, status $status" \
    "$([ $rc = "$status" ] && [[ "$out" == *'"status":'"$status"',"checks":'* ]] && [[ "$out" == *'"initResult":'"$answer"',"message":null}' ]] &&
       [[ "$out" == *'{"stage":7,"verdict":"'"$([ "$status" = 0 ] && echo pass || echo fail)"'","text":"'*'(결과 '"$answer"')","code":"init.'"$([ "$status" = 0 ] && echo succeeded || echo refused)"'","facts":{"result":'"$answer"','* ]]; echo $?)"
done

report
