#!/usr/bin/env bash
# Makes the pictures in docs/images from the real programs on a virtual
# display (Xvfb): the Qt window (Linux) after start-up, after a signature, a
# failure's message box, the virtual pad with a signature on it, the window
# after it and the box of a cancel that follows; and, where the MinGW-w64
# cross-compiler and wine are installed, the Win32 window (Windows) under
# wine with the Korean code page: after start-up, after a signature, and a
# failure's box. Builds first (incrementally). Run it again when a window
# changes, look at the pictures, and commit them.
set -Eeuo pipefail
usage() {
    echo "usage: bash scripts/screenshots.sh [BUILD_DIR] [--windows-only]   (default BUILD_DIR: build)"
    echo "Makes docs/images/*.png from the real programs under Xvfb (and wine); -h, --help: this text."
}
cd "$(dirname "$0")/.."
root=$PWD
build=build
linux=1
for arg in "$@"; do
    case $arg in
        --windows-only) linux= ;;
        -h | --help) usage; exit 0 ;;
        -*) echo "scripts/screenshots.sh: unknown option '$arg'" >&2; usage >&2; exit 2 ;;
        *) build=$arg ;;
    esac
done
images=$root/docs/images
bin=$root/$build/bin

# Built anew each time, so that the pictures show the sources as they are.
if [ -n "$linux" ]; then
    bash scripts/install-deps.sh
    [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j2 --target SignPadTest zelkpos_pad
fi

# The Windows program folder, where the cross-compiler and wine are there.
win=
if ! command -v x86_64-w64-mingw32-g++ >/dev/null; then
    echo "screenshots: no MinGW-w64 ('bash scripts/windows.sh' installs it): the Windows window is not pictured." >&2
elif ! command -v wine >/dev/null; then
    echo "screenshots: wine is missing ('bash scripts/windows.sh' installs it): the Windows window is not pictured." >&2
else
    win="build-win-x86_64"
    [ -f "$win/CMakeCache.txt" ] || cmake -S . -B "$win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DSIGNPAD_BUILD_GUI=ON -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$win" -j2 --target SignPadTest zelkpos
    mkdir -p "$win/screenshots"
    cp "$win/bin/SignPadTest.exe" "$win/bin/zelkpos.dll" "$win/screenshots/"
fi

# shellcheck source=xvfb.sh
. scripts/xvfb.sh
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
app_pid=
wine_prefix=
# Every step runs, whatever the one before it did: nothing may be left running.
finish() {
    set +e
    trap - ERR
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null
    # Only the wine server of this script's own prefix.
    [ -z "$wine_prefix" ] || WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null
    stop_xvfb
    rm -rf "$work"
}
trap finish EXIT
trap 'echo "screenshots: stopped at line $LINENO: $BASH_COMMAND" >&2' ERR
start_xvfb
mkdir -p "$images"
title="ZELK 사인패드 테스트 프로그램"

# shot FILE X Y WIDTH HEIGHT: that rectangle of the screen, small: no
# metadata, a palette of at most 64 colours (the window's few greys, the
# ink and the text's antialiasing).
shot() {
    import -window root -crop "$4x$5+$2+$3" +repage -strip -colors 64 "PNG8:$images/$1"
    echo "$images/$1"
}

# start_app [VAR=VALUE...]: SignPadTest with its working directory in $work,
# once its window is up and the start-up initialisation is done.
start_app() {
    rm -rf "$work/SignData"
    ( cd "$work" && exec env "$@" "$bin/SignPadTest" ) >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_window "$title" || { echo "screenshots: SignPadTest shows no window" >&2; cat "$work/app.log" >&2; exit 1; }
    WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
    sleep 1
}
stop_app() {
    kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null || true; app_pid=
}
click_sign_request() { xdotool mousemove $((WX + 581)) $((WY + 64)) click 1; }

# The message box (its caption is the program's name): sets BOX_X, BOX_Y,
# BOX_WIDTH, BOX_HEIGHT, once it has had time to paint.
wait_for_box() {
    wait_for_window '^SignPadTest$' BOX_ || { echo "screenshots: no message box appeared" >&2; exit 1; }
    sleep 0.3
}
# The window and its box together, as the cashier sees them.
shot_with_box() {
    local x0=$((WX < BOX_X ? WX : BOX_X)) y0=$((WY < BOX_Y ? WY : BOX_Y))
    local x1=$((WX + WW > BOX_X + BOX_WIDTH ? WX + WW : BOX_X + BOX_WIDTH))
    local y1=$((WY + WH > BOX_Y + BOX_HEIGHT ? WY + WH : BOX_Y + BOX_HEIGHT))
    shot "$1" "$x0" "$y0" $((x1 - x0)) $((y1 - y0))
}
close_box() {
    xdotool key Return
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^SignPadTest$' >/dev/null 2>&1 || return 0
        sleep 0.1
    done
}
wait_for_bitmap() {
    for _ in $(seq 100); do [ -s "$work/SignData/서명이미지.bmp" ] && break; sleep 0.1; done
    sleep 0.5 # the window reads and paints it
}

if [ -n "$linux" ]; then
# 1. The window after start-up, and after the stand-in's customer signed.
start_app ZELKPOS_PAD=auto
shot window.png "$WX" "$WY" "$WW" "$WH"
click_sign_request
wait_for_bitmap
shot window-signed.png "$WX" "$WY" "$WW" "$WH"
stop_app

# 2. Scripted outcomes, as the tutorial meets them: a cancel, then a
# failure (code 3).
start_app ZELKPOS_PAD=auto ZELKPOS_SIGN_RESULTS=1,3
click_sign_request
wait_for_box
close_box
click_sign_request
wait_for_box
shot_with_box box-failure.png
close_box
stop_app

# 3. The virtual pad over the window, with a signature drawn through the X server.
start_app ZELKPOS_PAD=virtual
click_sign_request
wait_for_window "가상 서명패드" || { echo "screenshots: the virtual pad did not open" >&2; exit 1; }
PX=$X PY=$Y PW=$WIDTH PH=$HEIGHT
sleep 0.5
find_sign_area "$work/pad.png"
draw_stroke 50 130 70 80 90 50 105 70 110 120 120 150 135 110 150 70 170 60 180 100 190 130
draw_stroke 200 120 230 90 260 110 280 80 300 100 330 90 360 110 390 95
sleep 0.3
shot virtual-pad.png "$PX" "$PY" "$PW" "$PH"
xdotool key Return
wait_for_bitmap
shot window-virtual-pad-signed.png "$WX" "$WY" "$WW" "$WH"
# Again, and Esc on the pad: the cancel's box over the window, which keeps
# the signature before it.
click_sign_request
wait_for_window "가상 서명패드" || { echo "screenshots: the virtual pad did not open again" >&2; exit 1; }
sleep 0.5
xdotool key Escape
wait_for_box
shot_with_box box-cancel.png
close_box
stop_app
fi

# 4. The Windows window under wine: after start-up, after a signature, and a failure's box.
[ -n "$win" ] || exit 0
wine_prefix=$work/prefix
export WINEPREFIX=$wine_prefix WINEDEBUG=-all LC_ALL=ko_KR.UTF-8
wineboot -i >/dev/null 2>&1
mkdir -p "$work/run"
start_wine_app() {
    rm -rf "$work/run/SignData"
    ( cd "$work/run" && exec env "$@" wine "$root/$win/screenshots/SignPadTest.exe" ) >"$work/app.log" 2>&1 &
    wait_for_window "$title" || { echo "screenshots: SignPadTest.exe shows no window under wine" >&2; exit 1; }
    WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
    sleep 1
}
stop_wine_app() {
    wineserver -k 2>/dev/null || true
    sleep 0.5
}
start_wine_app
shot window-windows-start.png "$WX" "$WY" "$WW" "$WH"
click_sign_request
for _ in $(seq 100); do [ -s "$work/run/SignData/서명이미지.bmp" ] && break; sleep 0.1; done
sleep 1
shot window-windows.png "$WX" "$WY" "$WW" "$WH"
stop_wine_app
start_wine_app ZELKPOS_SIGN_RESULTS=3
click_sign_request
wait_for_box
shot_with_box box-failure-windows.png
stop_wine_app
