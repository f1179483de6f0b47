#!/usr/bin/env bash
# SignPadTest.exe from the deployed Windows folder, under wine on a virtual
# display with the Korean ANSI code page: start-up against the stand-in DLL,
# a click on "서명요청", the bitmap under its Korean name shown; a cancel and
# a failing result in their message boxes; then a recording zelkpos.dll in
# the stand-in's place, which must see one start-up initialisation on port 3
# and the request's exact bytes. Screenshots go to ARTIFACT_DIR.
# usage: windows_window_test.sh DEPLOYED_FOLDER RECORDING_DLL ARTIFACT_DIR
set -u
folder=$1
fakedll=$2
artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../scripts/xvfb.sh
. "$here/../scripts/xvfb.sh"
# shellcheck source=checks.sh
. "$here/checks.sh"
mkdir -p "$artifacts"
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all LC_ALL=ko_KR.UTF-8
finish() {
    wineserver -k 2>/dev/null
    [ "$failures" = 0 ] || { echo "--- the program's output:"; cat "$work/app.log" 2>/dev/null; }
    stop_xvfb
    rm -rf "$work"
}
trap finish EXIT

title="ZELK 사인패드 테스트 프로그램"
start_xvfb || exit 1
echo "virtual display $DISPLAY"
wineboot -i >/dev/null 2>&1 || give_up "wine starts"

cp -r "$folder" "$work/app"
cp -r "$folder" "$work/app-recording"
cp "$fakedll" "$work/app-recording/zelkpos.dll"
mkdir -p "$work/run"

# run_app FOLDER [VAR=VALUE...]: starts the program with its working
# directory in $work/run and waits for its window.
run_app() {
    local app=$1; shift
    # Wine's DirectWrite leaves the text of line edits undrawn; Qt's own
    # FreeType engine draws everything (on Windows itself the default does).
    ( cd "$work/run" && exec env "$@" wine "$app/SignPadTest.exe" -platform windows:fontengine=freetype ) >"$work/app.log" 2>&1 &
    wait_for_window "$title" || return 1
    sleep 1 # start-up initialisation and first paint
}
stop_app() {
    wineserver -k 2>/dev/null
    sleep 0.5
}
click_sign_request() { xdotool mousemove $((X + 581)) $((Y + 64)) click 1; }

# A message box (caption "SignPadTest") appears: sets BOX_HEIGHT.
wait_for_box() { wait_for_window '^SignPadTest$' BOX_; }

# 1. The stand-in signs by itself.
run_app "$work/app" || give_up "the window appears under wine"
import -window root "$artifacts/windows_window_before.png"
expect "the window has its design size" "$([ "$WIDTH" = 645 ] && [ "$HEIGHT" = 247 ]; echo $?)"
expect "the amount box shows its text" "$([ "$(dark_pixels "$artifacts/windows_window_before.png" $((X + 90)) $((Y + 55)) 130 17)" -gt 15 ]; echo $?)"
expect "the picture area starts empty" "$([ "$(picture_dark_pixels "$artifacts/windows_window_before.png" "$X" "$Y")" = 0 ]; echo $?)"
click_sign_request
for _ in $(seq 100); do
    sleep 0.1
    import -window root "$artifacts/windows_window.png"
    [ "$(picture_dark_pixels "$artifacts/windows_window.png" "$X" "$Y")" -gt 100 ] && break
done
expect "the picture area shows the signature" "$([ "$(picture_dark_pixels "$artifacts/windows_window.png" "$X" "$Y")" -gt 100 ]; echo $?)"
expect "the memo shows the sign data" "$([ "$(dark_pixels "$artifacts/windows_window.png" $((X + 3)) $((Y + 104)) 500 16)" -gt 20 ]; echo $?)"
expect "the bitmap was written under its Korean name" "$([ -s "$work/run/SignData/서명이미지.bmp" ]; echo $?)"
stop_app

# 2. A cancel: one line; a failing result: two lines, so a taller box.
run_app "$work/app" ZELKPOS_SIGN_RESULTS=1,3 || give_up "the window appears for the scripted results"
click_sign_request
wait_for_box || give_up "the cancel's message box appears"
import -window root "$artifacts/windows_cancel_box.png"
cancel_height=$BOX_HEIGHT
# The box has the keyboard: Return closes it, as a cashier would.
xdotool key Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^SignPadTest$' >/dev/null 2>&1 || break
    sleep 0.1
done
expect "Return closes the box" "$(xdotool search --onlyvisible --name '^SignPadTest$' >/dev/null 2>&1; [ $? != 0 ]; echo $?)"
click_sign_request
wait_for_box || give_up "the failure's message box appears"
import -window root "$artifacts/windows_failure_box.png"
expect "the failure's box (headline and text) is taller than the cancel's one line" \
    "$([ "$BOX_HEIGHT" -gt "$cancel_height" ]; echo $?)"
stop_app

# 3. Another zelkpos.dll with the same entry points, recording its calls.
rm -rf "$work/run/SignData"
run_app "$work/app-recording" ZELKPOS_FAKE_LOG="$work/calls" || give_up "the window appears with the recording library"
mapfile -t calls < <(tr -d '\r' < "$work/calls")
expect "start-up initialises once on port 3" \
    "$([ ${#calls[@]} = 1 ] && [[ "${calls[0]}" == "trans 240 30 1C 30 1C 38 30 30 32 1C "*" 1C 33 30 35 37 36 30 30 30 30 30 30 30 30 30 FF" ]]; echo $?)"
click_sign_request
for _ in $(seq 100); do
    sleep 0.1
    [ "$(wc -l < "$work/calls")" -ge 4 ] && break
done
mapfile -t calls < <(tr -d '\r' < "$work/calls")
expect "the click sends keys, path and the exact signature record" \
    "$([ ${#calls[@]} = 4 ] && [ "${calls[1]}" = "key 13 27 8" ] && [[ "${calls[2]}" == "path Z:"*"\\run\\SignData" ]] && [ "${calls[3]}" = "trans 232 31 30 30 34 1C BC AD B8 ED C0 BB C0 D4 B7 C2 C7 CF BC BC BF E4 B1 DD BE D7 3A 20 20 20 20 20 31 30 30 34 BF F8 1C C8 AE C0 CE 3D 5B 45 4E 54 45 52 C5 B0 5D 2C C3 EB BC D2 3D 5B 45 53 43 C5 B0 5D 2C C1 A4 C1 A4 3D 5B 42 41 43 4B C5 B0 5D FF" ]; echo $?)"
sleep 1
import -window root "$artifacts/windows_no_bitmap.png"
stop_app

report
