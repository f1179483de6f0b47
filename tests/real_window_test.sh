#!/usr/bin/env bash
# SignPadTest in a real X server (Xvfb): start-up against the stand-in, a
# click on "서명요청" through the X server, the signature in the picture
# area; then another library in the stand-in's place, which must see one
# start-up initialisation on port 3, and the request's bytes once Return is
# pressed.
# usage: real_window_test.sh SIGNPADTEST FAKE_LIBRARY_DIR ARTIFACT_DIR
set -u
app=$1
fakelib=$2
artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../scripts/xvfb.sh
. "$here/../scripts/xvfb.sh"
# shellcheck source=checks.sh
. "$here/checks.sh"
mkdir -p "$artifacts"
work=$(mktemp -d)
app_pid=
finish() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ "$failures" = 0 ] || { echo "--- the program's output:"; cat "$work/app.log"; }
    stop_xvfb
    rm -rf "$work"
}
trap finish EXIT

title="ZELK 사인패드 테스트 프로그램"

start_xvfb || exit 1
echo "virtual display $DISPLAY"

run_app() {
    ( cd "$work" && exec "$@" "$app" ) >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_window "$title" || return 1
    sleep 0.5 # start-up initialisation and first paint
}

# 1. The stand-in pad.
run_app env || give_up "the window appears"
import -window root "$artifacts/real_window_before.png"
expect "the picture area starts empty" "$([ "$(picture_dark_pixels "$artifacts/real_window_before.png" "$X" "$Y")" = 0 ]; echo $?)"
xdotool mousemove $((X + 581)) $((Y + 64)) click 1
for _ in $(seq 50); do
    sleep 0.1
    import -window root "$artifacts/real_window.png"
    [ "$(picture_dark_pixels "$artifacts/real_window.png" "$X" "$Y")" -gt 100 ] && break
done
expect "the picture area shows the signature" "$([ "$(picture_dark_pixels "$artifacts/real_window.png" "$X" "$Y")" -gt 100 ]; echo $?)"
expect "the memo shows the sign data" "$([ "$(dark_pixels "$artifacts/real_window.png" $((X + 3)) $((Y + 104)) 500 16)" -gt 20 ]; echo $?)"
expect "the bitmap was written" "$([ -s "$work/SignData/서명이미지.bmp" ]; echo $?)"
kill "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid=

# 2. Another library with the same name and entry points.
rm -rf "$work/SignData"
run_app env LD_LIBRARY_PATH="$fakelib" ZELKPOS_FAKE_LOG="$work/calls" || give_up "the window appears with the other library"
mapfile -t calls < "$work/calls"
expect "start-up initialises once on port 3" \
    "$([ ${#calls[@]} = 1 ] && [[ "${calls[0]}" == "trans 240 30 1C 30 1C 38 30 30 32 1C "*" 1C 33 30 35 37 36 30 30 30 30 30 30 30 30 30 FF" ]]; echo $?)"
# The window opens with the focus on "서명요청": Return presses it.
xdotool key Return
for _ in $(seq 50); do
    sleep 0.1
    [ "$(wc -l < "$work/calls")" -ge 4 ] && break
done
mapfile -t calls < "$work/calls"
expect "Return at start sends keys, path and the signature record" \
    "$([ ${#calls[@]} = 4 ] && [ "${calls[1]}" = "key 13 27 8" ] && [ "${calls[2]}" = "path $work/SignData" ] && [[ "${calls[3]}" == "trans 232 31 30 30 34 1C BC AD "*" 20 20 20 20 20 31 30 30 34 BF F8 1C C8 AE "*" C5 B0 5D FF" ]]; echo $?)"
# This library wrote no bitmap: an error box opens, captioned with the
# program's name (its text, the file's path and the reason, is checked by
# ui_tests, in the program's own process).
box=no
wait_for_window "^$(basename "$app")\$" BOX_ && box=yes
import -window root "$artifacts/real_window_no_bitmap.png"
expect "an error box with the program's name opens over the window" "$([ "$box" = yes ]; echo $?)"

report
