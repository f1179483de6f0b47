#!/usr/bin/env bash
# The virtual pad end to end in a real X server (Xvfb), with input through the
# X server (xdotool): a stroke drawn on the pad comes back as the bitmap where
# it was drawn, Esc cancels, the time limit gives 7, a missing pad program 9;
# the pad opens in the middle of the screen; SignPadTest shows what was signed
# on its pad, and a rehearsal picture with a transcript of the calls; on a
# screen of 1024 x 768 the details panel keeps the pad on the screen.
# usage: virtual_pad_test.sh BIN_DIR ARTIFACT_DIR
set -u
bin=$1
artifacts=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../scripts/xvfb.sh
. "$here/../scripts/xvfb.sh"
# shellcheck source=checks.sh
. "$here/checks.sh"
mkdir -p "$artifacts"
work=$(mktemp -d)
export ZELKPOS_PAD=virtual
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Qt's D-Bus and X libraries keep a few allocations to the end; not ours.
export ASAN_OPTIONS=detect_leaks=0
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    stop_xvfb
    rm -rf "$work"
}
trap finish EXIT
pad_title="가상 서명패드"

# The signing area of the pad once it shows. Sets AX, AY.
find_area() {
    wait_for_window "$pad_title" || return 1
    sleep 0.3
    find_sign_area "$work/pad.png"
}

# signpad sign in the background; its output in $work/out, $work/err, $work/rc.
sign() {
    rm -f "$work/rc"
    ( cd "$work" && "$@" "$bin/signpad" sign 1004 >"$work/out" 2>"$work/err"; echo $? >"$work/rc" ) &
    pids+=($!)
}
wait_done() {
    for _ in $(seq 200); do [ -s "$work/rc" ] && return 0; sleep 0.05; done
    return 1
}
pixel() { convert "$work/SignData/서명이미지.bmp" -format "%[fx:round(255*p{$1,$2}.r)]" info:; }

start_xvfb || exit 1

# centred: the window (X, Y, WIDTH, HEIGHT) in the middle of the 1280 x 800 screen
centred() {
    local dx=$((X + WIDTH / 2 - 640)) dy=$((Y + HEIGHT / 2 - 400))
    [ "${dx#-}" -le 3 ] && [ "${dy#-}" -le 3 ]
}

# 1. Sign: a stroke from (40,40) to (200,120) on the pad is (10,10)-(50,30) in the bitmap.
sign env
find_area || give_up "the pad shows"
expect "the pad opens in the middle of the screen" "$(centred; echo $?)"
import -window root "$artifacts/virtual_pad.png"
draw_stroke 40 40 80 60 120 80 160 100 200 120
sleep 0.2
import -window root "$artifacts/virtual_pad_signed.png"
xdotool key Return
wait_done
expect "a confirmed signature returns the sign data" \
    "$([ "$(cat "$work/rc")" = 0 ] && grep -q "^금액:1004원 SIGN 120x60 PTS=" "$work/out"; echo $?)"
expect "the ink lies where it was drawn" \
    "$([ "$(pixel 10 10)" -lt 128 ] && [ "$(pixel 30 20)" -lt 128 ] && [ "$(pixel 50 30)" -lt 128 ]; echo $?)"
expect "and nowhere else" "$([ "$(pixel 100 50)" -gt 128 ] && [ "$(pixel 10 50)" -gt 128 ]; echo $?)"

# 2. Esc cancels.
sign env
find_area || give_up "the pad shows again"
xdotool key Escape
wait_done
expect "Esc cancels" "$([ "$(cat "$work/rc")" = 1 ] && [ "$(cat "$work/err")" = "서명이 취소되었습니다!!" ]; echo $?)"

# 3. No key within the limit.
sign env ZELKPOS_PAD_TIMEOUT=1
wait_done
expect "the time limit gives 7" "$(grep -q "Reading Time Out" "$work/err"; echo $?)"

# 4. No pad program.
sign env ZELKPOS_PAD_PROGRAM=/nonexistent/zelkpos-pad
wait_done
expect "a missing pad program gives 9" "$(grep -q "장치연결 안됨" "$work/err"; echo $?)"

# 5. SignPadTest: "서명요청", sign on the pad, the picture in the window.
( cd "$work" && exec "$bin/SignPadTest" ) >"$work/app.log" 2>&1 &
pids+=($!)
wait_for_window "ZELK 사인패드 테스트 프로그램" || give_up "SignPadTest shows its window"
MX=$X MY=$Y
sleep 0.5
xdotool mousemove $((MX + 581)) $((MY + 64)) click 1
find_area || give_up "서명요청 opens the pad"
expect "over the window, in the middle of the screen" "$(centred; echo $?)"
draw_stroke 60 60 120 120 180 60 240 120 300 60 360 120
xdotool key Return
for _ in $(seq 50); do
    sleep 0.1
    import -window root "$artifacts/virtual_pad_window.png"
    dark=$(picture_dark_pixels "$artifacts/virtual_pad_window.png" "$MX" "$MY")
    [ "$dark" -gt 50 ] && break
done
expect "the window shows what was signed on the pad" "$([ "$dark" -gt 50 ]; echo $?)"
kill "${pids[-1]}" 2>/dev/null
wait "${pids[-1]}" 2>/dev/null

# 6. Rehearsal from the window: a picture larger than its pane, and the transcript.
( cd "$work" && ZELKPOS_PAD=auto ZELKPOS_SIGN_BITMAP=large ZELKPOS_TRACE="$work/trace" exec "$bin/SignPadTest" ) \
    >"$work/app.log" 2>&1 &
pids+=($!)
wait_for_window "ZELK 사인패드 테스트 프로그램" || give_up "SignPadTest shows its window again"
MX=$X MY=$Y
sleep 0.5
xdotool mousemove $((MX + 581)) $((MY + 64)) click 1
for _ in $(seq 50); do
    sleep 0.1
    import -window root "$artifacts/rehearsal_large.png"
    dark=$(picture_dark_pixels "$artifacts/rehearsal_large.png" "$MX" "$MY")
    [ "$dark" -gt 50 ] && grep -q "code=232" "$work/trace" 2>/dev/null && break
done
expect "a large rehearsal picture shows in the window" "$([ "$dark" -gt 50 ]; echo $?)"
expect "the transcript holds the start-up initialisation and the signature" \
    "$(grep -q " ZELK_POS_TRANS code=240 request=.* \*\* 1C \*\* 1C \*\* 1C \*\* .* -> 0 " "$work/trace" \
        && grep -q " ZELK_POS_TRANS code=232 .* -> 0 reply=\".* SIGN 320x160 " "$work/trace"; echo $?)"

# 7. On a screen of 1024 x 768, "자세히" opens the details and the whole pad
# stays on the screen.
stop_xvfb
start_xvfb 1024x768x24 || give_up "a screen of 1024 x 768"
sign env
find_area || give_up "the pad shows on the smaller screen"
FY=$Y FH=$HEIGHT
xdotool mousemove $((X + 40)) $((Y + HEIGHT - 20)) click 1
for _ in $(seq 50); do
    sleep 0.1
    wait_for_window "$pad_title" && [ "$HEIGHT" -gt "$FH" ] && break
done
import -window root "$artifacts/virtual_pad_details_1024x768.png"
expect "자세히 opens the details" "$([ "$HEIGHT" -gt "$FH" ]; echo $?)"
expect "and the pad stays within the screen" \
    "$([ "$Y" -ge 0 ] && [ $((Y + HEIGHT)) -le 768 ] && [ "$Y" -le "$FY" ]; echo $?)"
xdotool key Escape
wait_done

report
