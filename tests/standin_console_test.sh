#!/usr/bin/env bash
# The stand-in's rehearsal settings from the console: every kind of picture,
# a slow pad, a transcript without installation values, and a setting that
# is not valid named once.
# usage: standin_console_test.sh SIGNPAD [INSTALLATION_VALUE...]
set -u
signpad=$1
shift
installation_values=("$@")
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export ZELKPOS_PAD=auto
bmp=$work/SignData/서명이미지.bmp

# bytes at OFFSET, COUNT of them, as one little-endian number
le() { od -An -t u"$3" -j "$2" -N "$3" "$1" | tr -d ' '; }

for kind in normal blank large 1bit; do
    out=$(ZELKPOS_SIGN_BITMAP=$kind "$signpad" sign 1004 2>/dev/null); rc=$?
    case $kind in large) size=320x160 ;; *) size=120x60 ;; esac
    case $kind in 1bit) bits=1 ;; *) bits=24 ;; esac
    expect "$kind: a ${size} picture, $bits bits a pixel" \
        "$([ $rc = 0 ] && [[ "$out" == *" SIGN $size "* ]] && [ "$(head -c 2 "$bmp")" = BM ] \
            && [ "$(le "$bmp" 2 4)" = "$(stat -c %s "$bmp")" ] && [ "$(le "$bmp" 18 4)x$(le "$bmp" 22 4)" = "$size" ] \
            && [ "$(le "$bmp" 28 2)" = "$bits" ]; echo $?)"
done
# The customer signed, but the picture is unusable: the console prints the
# sign data, names the file on standard error and fails.
for kind in missing empty truncated; do
    out=$(ZELKPOS_SIGN_BITMAP=$kind "$signpad" sign 1004 2>"$work/err"); rc=$?
    case $kind in
        missing) left="$([ ! -e "$bmp" ]; echo $?)" ;;
        empty) left="$([ -f "$bmp" ] && [ ! -s "$bmp" ]; echo $?)" ;;
        truncated) left="$([ "$(stat -c %s "$bmp")" -lt "$(le "$bmp" 2 4)" ]; echo $?)" ;;
    esac
    expect "$kind: the picture left so, the sign data printed, the file named, status 1" \
        "$([ "$left" = 0 ] && [ $rc = 1 ] && [[ "$out" == *" SIGN "* ]] && grep -q '서명이미지.bmp' "$work/err"; echo $?)"
done

start=$(date +%s%N)
ZELKPOS_DELAY_MS=400 "$signpad" sign 1004 >/dev/null 2>&1; rc=$?
elapsed=$((($(date +%s%N) - start) / 1000000))
expect "a slow pad: both transactions wait" "$([ $rc = 0 ] && [ "$elapsed" -ge 800 ]; echo $?)"

ZELKPOS_TRACE=$work/trace "$signpad" sign 1004 >/dev/null 2>&1; rc=$?
expect "the transcript shows the initialisation and the signature" \
    "$([ $rc = 0 ] && grep -q ' ZELK_POS_TRANS code=240 request=30 1C 30 1C 38 30 30 32 1C \*\* 1C \*\* 1C \*\* 1C \*\* 1C ' "$work/trace" \
        && grep -q ' ZELK_POS_TRANS code=232 request=31 30 30 34 1C .* -> 0 reply=".*SIGN 120x60' "$work/trace"; echo $?)"
# The installation values this build sends: not their bytes, nor their hex.
for value in "${installation_values[@]}"; do
    spaced=$(printf '%s' "$value" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
    found=0
    for form in "$value" "$spaced" "${spaced// /}"; do
        grep -qiF -- "$form" "$work/trace" && found=1
    done
    expect "the transcript holds no installation value ($((${#installation_values[@]})) given)" "$found"
done

err=$(ZELKPOS_SIGN_RESULTS='2 ' ZELKPOS_PAD_TIMEOUT=abc "$signpad" sign 1004 2>&1 >/dev/null); rc=$?
expect "settings that are not valid are named once, and the defaults hold" \
    "$([ $rc = 0 ] && [ "$(grep -c 'ZELKPOS_SIGN_RESULTS="2 " is not valid' <<<"$err")" = 1 ] \
        && [ "$(grep -c 'ZELKPOS_PAD_TIMEOUT="abc" is not valid; using 120' <<<"$err")" = 1 ]; echo $?)"

# A till that starts the console with standard input and output closed: the
# pad program's answer still reaches the stand-in (only the output is lost).
printf '#!/bin/sh\nprintf "confirmed\\n1,1 2,2\\nend\\n"\n' >"$work/pad" && chmod +x "$work/pad"
err=$(ZELKPOS_PAD=virtual ZELKPOS_PAD_PROGRAM=$work/pad "$signpad" sign 1004 2>&1 <&- >&-); rc=$?
expect "standard streams closed: the pad program is still heard" \
    "$([ $rc = 1 ] && [[ "$err" == "$bmp"$'\n'*"표준출력에 쓰지 못했습니다"* ]]; echo $?)"

# A console started with SIGCHLD ignored cannot wait for its children: the
# pad program's answer and exit status still decide.
out=$(trap '' CHLD; ZELKPOS_PAD=virtual ZELKPOS_PAD_PROGRAM=$work/pad "$signpad" sign 1004 2>/dev/null); rc=$?
expect "SIGCHLD ignored: a confirmed signature gives 0" "$([ $rc = 0 ] && [[ "$out" == *" SIGN 120x60 "* ]]; echo $?)"
printf '#!/bin/sh\nprintf "confirmed\\n1,1 2,2\\nend\\n"\nexit 3\n' >"$work/pad3" && chmod +x "$work/pad3"
out=$(trap '' CHLD; ZELKPOS_PAD=virtual ZELKPOS_PAD_PROGRAM=$work/pad3 "$signpad" sign 1004 2>/dev/null); rc=$?
expect "SIGCHLD ignored: a pad program that fails after its answer still fails" "$([ $rc = 1 ] && [ -z "$out" ]; echo $?)"

# A terminal with "stty tostop": the pad program's group is in the
# background, and its line to standard error on that terminal (Qt's
# warnings) must not stop it. script(1) gives the console a terminal of its
# own (util-linux, on every Debian); 1 s of pad time, so a stopped program
# fails in 11 s.
printf '#!/bin/sh\necho "XDG_RUNTIME_DIR not set" >&2\nprintf "confirmed\\n1,1 2,2\\nend\\n"\n' >"$work/noisy"
chmod +x "$work/noisy"
script -qec "stty tostop; ZELKPOS_PAD=virtual ZELKPOS_PAD_TIMEOUT=1 ZELKPOS_PAD_PROGRAM='$work/noisy' \
        '$signpad' sign 1004 >'$work/tostop.out'; echo \$? >'$work/tostop.rc'" /dev/null </dev/null >"$work/tty" 2>&1
expect "stty tostop: a pad program that writes to the terminal still answers" \
    "$([ "$(cat "$work/tostop.rc" 2>/dev/null)" = 0 ] && grep -q ' SIGN 120x60 ' "$work/tostop.out" \
        && grep -q 'XDG_RUNTIME_DIR not set' "$work/tty"; echo $?)"

# The console killed while the pad program waits: the program and everything
# it started (a child, and a subshell's child) go with it.
group_alive() { ps -e -o pgid=,stat= | awk -v g="$1" '$1 == g && $2 !~ /^Z/ { found = 1 } END { exit !found }'; }
cat >"$work/hang" <<EOF
#!/bin/sh
sleep 300 &
(sleep 300; :) &
ps -o pgid= \$\$ | tr -d ' ' >"$work/group.new" && mv "$work/group.new" "$work/group"
while :; do sleep 1; done
EOF
chmod +x "$work/hang"
ZELKPOS_PAD=virtual ZELKPOS_PAD_TIMEOUT=300 ZELKPOS_PAD_PROGRAM=$work/hang "$signpad" sign 1004 >/dev/null 2>&1 &
caller=$!
for _ in $(seq 100); do [ -s "$work/group" ] && break; sleep 0.1; done
group=$(cat "$work/group" 2>/dev/null)
{ [ -n "$group" ] && group_alive "$group"; } || give_up "the pad program started its children"
{ kill -9 "$caller"; wait "$caller"; } 2>/dev/null # no job notice
for _ in $(seq 100); do group_alive "$group" || break; sleep 0.1; done
expect "the console killed: nothing of the pad's process group is left" "$(! group_alive "$group"; echo $?)"
kill -9 -- "-$group" 2>/dev/null

report
