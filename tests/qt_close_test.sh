#!/usr/bin/env bash
# SignPadTest in a real X server, asked to close by another program while
# one of its boxes is open: x11_close sends the window manager's close
# message to the main window while the start-up failure box is open, and
# while the box of a cancelled signature is. The window and the box stay
# until the box is closed with Return; then the program ends with status 0
# and nothing more has reached the library (the stand-in's transcript).
# Then a close during a slow signature, and a click after it.
# usage: qt_close_test.sh SIGNPADTEST X11_CLOSE
set -u
app=$1
x11_close=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../scripts/xvfb.sh
. "$here/../scripts/xvfb.sh"
# shellcheck source=checks.sh
. "$here/checks.sh"
work=$(mktemp -d)
app_pid=
# A program left running is ended; the last one's output shows on a failure.
trap '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
      [ "$failures" = 0 ] || cat "$work/app.log"
      stop_xvfb; rm -rf "$work"' EXIT

title="ZELK 사인패드 테스트 프로그램"
box_title=$(basename "$app") # a box's caption is the program's name

start_xvfb || exit 1

# Waits up to 10 s for the program to end; sets end_status to its status.
wait_for_end() {
    end_status="still running"
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && return
    wait "$app_pid"
    end_status=$?
    app_pid=
}

# case NAME SETTING [click]: starts the program with the stand-in set so,
# clicks "서명요청" when asked, and asks the close while the box is open.
case_() {
    local name=$1 setting=$2 click=${3:-} main box calls
    : >"$work/trace"
    ( cd "$work" && exec env "$setting" ZELKPOS_PAD=auto ZELKPOS_TRACE="$work/trace" "$app" ) >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_window "$title" || { expect "$name: the window appears" 1; return; }
    main=$(xdotool search --onlyvisible --name "$title" | head -n 1)
    if [ -n "$click" ]; then
        sleep 0.5 # the start-up initialisation
        xdotool mousemove $((X + 581)) $((Y + 64)) click 1
    fi
    wait_for_window "$box_title" BOX_ || { expect "$name: the box opens" 1; return; }
    box=$(xdotool search --onlyvisible --name "$box_title" | head -n 1)
    calls=$(wc -l <"$work/trace")
    "$x11_close" "$main"
    expect "$name: the close is sent" $?
    sleep 0.5
    expect "$name: the program runs on while its box is open" "$(kill -0 "$app_pid" 2>/dev/null; echo $?)"
    expect "$name: the window stays while its box is open" \
        "$(xdotool search --onlyvisible --name "$title" | grep -qx "$main"; echo $?)"
    expect "$name: the box stays open" "$(xdotool search --onlyvisible --name "$box_title" | grep -qx "$box"; echo $?)"
    xdotool windowfocus --sync "$box" key Return
    wait_for_end
    expect "$name: the held close ends the program once the box is closed, with status 0 ($end_status)" \
        "$([ "$end_status" = 0 ]; echo $?)"
    expect "$name: nothing more reaches the library" "$([ "$(wc -l <"$work/trace")" = "$calls" ]; echo $?)"
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    app_pid=
}

case_ "start-up failure box" ZELKPOS_INIT_RESULTS=-1
case_ "cancelled signature box" ZELKPOS_SIGN_RESULTS=1 click

# A close asked during a slow signature (the stand-in takes 1.5 s for each
# call), then a click on "서명요청" 0.3 s later: the close waits for the
# request, the click behind it sends nothing, and the program ends with 0
# after the one signature.
: >"$work/trace"
( cd "$work" && exec env ZELKPOS_DELAY_MS=1500 ZELKPOS_PAD=auto ZELKPOS_TRACE="$work/trace" "$app" ) >"$work/app.log" 2>&1 &
app_pid=$!
if wait_for_window "$title"; then
    main=$(xdotool search --onlyvisible --name "$title" | head -n 1)
    for _ in $(seq 50); do
        grep -q 'code=240' "$work/trace" && break
        sleep 0.1
    done
    sleep 0.3
    xdotool mousemove $((X + 581)) $((Y + 64)) click 1
    sleep 0.5
    "$x11_close" "$main"
    sleep 0.3
    xdotool mousemove $((X + 581)) $((Y + 64)) click 1
    wait_for_end
    expect "close during a signature: the program ends with status 0 ($end_status)" "$([ "$end_status" = 0 ]; echo $?)"
    expect "close during a signature: the click after it sends no second signature ($(grep -c 'code=232' "$work/trace"))" \
        "$([ "$(grep -c 'code=232' "$work/trace")" = 1 ]; echo $?)"
else
    expect "the window appears with a slow library" 1
fi
report
