#!/usr/bin/env bash
# SignPadTest.exe from the deployed Windows folder, seen from outside under
# wine on a virtual display with the Korean ANSI code page, as a till runs
# it: its controls (system classes, places, texts) and the tab order read by
# a probe program, start-up against the stand-in DLL, a click on "서명요청"
# and the bitmap under its Korean name shown; a cancel and a failing result
# in the system's boxes, the label panels' colour behind them; then a
# recording zelkpos.dll in the stand-in's place, which must see one start-up
# initialisation on port 3 (none again after a box or another program) and
# the request's exact bytes on Enter; and the window at 144 dpi, scaled.
# Closed by another program (its WM_CLOSE, Windows' session end) while a
# box is open: held until the box is closed, then the window closes as
# usual, the program ends with 0 and the library hears nothing more. A port
# typed with the keyboard goes to the library as typed. On small and
# high-dpi screens the whole window opens inside the work area, scaled down
# where it would not fit, every control whole.
# Screenshots go to ARTIFACT_DIR.
# With a library that lets window messages through while it waits (a
# message loop inside the call): clicks during the start-up's call and
# during a request, again and again, start nothing, one box at a time; a
# close during a request, then more clicks, ends the program once the box
# is closed, and nothing more reaches the library.
# usage: windows_window_test.sh DEPLOYED_FOLDER RECORDING_DLL ARTIFACT_DIR WINDOW_PROBE PUMPING_DLL
set -u
folder=$1
fakedll=$2
artifacts=$3
probe_exe=$4
pumpingdll=$5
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
cp -r "$folder" "$work/app-pumping"
cp "$pumpingdll" "$work/app-pumping/zelkpos.dll"
mkdir -p "$work/run"

# run_app FOLDER [VAR=VALUE...]: starts the program with its working
# directory in $work/run and waits for its window.
run_app() {
    local app=$1; shift
    ( cd "$work/run" && exec env "$@" wine "$app/SignPadTest.exe" ) >"$work/app.log" 2>&1 &
    APP_PID=$!
    wait_for_window "$title" || return 1
    sleep 1 # start-up initialisation and first paint
}
stop_app() {
    wineserver -k 2>/dev/null
    sleep 0.5
}
probe() { wine "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
click_sign_request() { xdotool mousemove $((X + 581)) $((Y + 64)) click 1; }
# The colour inside Panel27 and Panel1 on a screenshot.
label_colours() {
    convert "$1" -format "%[pixel:p{$((X + 9)),$((Y + 29))}] %[pixel:p{$((X + 9)),$((Y + 57))}]" info:
}
# A message box (caption "SignPadTest") appears: sets BOX_HEIGHT.
wait_for_box() { wait_for_window '^SignPadTest$' BOX_; }
wait_for_no_box() { wait_for_no_window '^SignPadTest$'; }
wait_for_no_window() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}
# Sets APP_STATUS to the program's exit status once it has ended (up to
# 10 s), or to "running". Called in this shell, never inside "$(...)": only
# the shell that started the program can wait for it.
app_status() {
    APP_STATUS=running
    for _ in $(seq 100); do
        if ! kill -0 "$APP_PID" 2>/dev/null; then
            wait "$APP_PID"
            APP_STATUS=$?
            return
        fi
        sleep 0.1
    done
}
lines() { [ -f "$1" ] && wc -l < "$1" || echo 0; }

# The window as the window description lists it: name, kind, place in the
# parent's client area, text. The kinds are the system's classes here.
declare -A class=([panel]=TPanel [button]=Button [combobox]=ComboBox [edit]=Edit [memo]=Edit [image]=TImage)
controls=(
    "Panel26 panel 0 21 645 60 "
    "Btn_SignReq button 522 32 119 23 서명요청"
    "Com_ComPort combobox 86 5 34 21 3"
    "Panel27 panel 6 5 78 21 COM PORT"
    "Btn_SignPadInit button 523 3 118 23 초기화"
    "Edit_SaleAmt edit 88 32 137 21 1004"
    "Panel1 panel 6 33 78 21 요청금액"
    "Panel28 panel 0 0 645 21 Sign Pad"
    "Panel5 panel 0 81 645 166 "
    "Panel9 panel 1 1 520 164 "
    "Panel7 panel 1 1 518 21 Data"
    "Mem_Log memo 1 22 518 141 "
    "Panel8 panel 521 1 123 164 "
    "Panel6 panel 1 1 121 24 Image"
    "Img_Sign image 1 25 121 138 "
)

# 1. The stand-in signs by itself.
run_app "$work/app" || give_up "the window appears under wine"
import -window root "$artifacts/windows_window_before.png"
expect "the window has its design size" "$([ "$WIDTH" = 645 ] && [ "$HEIGHT" = 247 ]; echo $?)"
mapfile -t shown < <(probe)
for row in "${controls[@]}"; do
    read -r name kind rest <<<"$row"
    want="$name ${class[$kind]} $rest"
    found=$(printf '%s\n' "${shown[@]}" | grep "^$name " || true)
    expect "$name: $want (shown: $found)" "$([ "${found% }" = "$want" ]; echo $?)"
done
named=$(probe labels | xargs)
expect "each input named by the label before it, as a screen reader finds it ($named)" \
    "$([ "$named" = "label Com_ComPort COM PORT label Edit_SaleAmt 요청금액" ]; echo $?)"
expect "the focus starts on 서명요청" "$([ "$(probe focus)" = "focus Btn_SignReq" ]; echo $?)"
cycle=()
for _ in 1 2 3 4 5; do
    xdotool key Tab
    sleep 0.2
    cycle+=("$(probe focus | cut -d' ' -f2)")
done
expect "Tab cycles through the operator's controls (${cycle[*]})" \
    "$([ "${cycle[*]}" = "Com_ComPort Btn_SignPadInit Edit_SaleAmt Mem_Log Btn_SignReq" ]; echo $?)"
expect "the amount box shows its text" "$([ "$(dark_pixels "$artifacts/windows_window_before.png" $((X + 90)) $((Y + 55)) 130 17)" -gt 15 ]; echo $?)"
expect "the picture area starts empty" "$([ "$(picture_dark_pixels "$artifacts/windows_window_before.png" "$X" "$Y")" = 0 ]; echo $?)"
labels=$(label_colours "$artifacts/windows_window_before.png")
click_sign_request
for _ in $(seq 100); do
    sleep 0.1
    import -window root "$artifacts/windows_window.png"
    [ "$(picture_dark_pixels "$artifacts/windows_window.png" "$X" "$Y")" -gt 100 ] && break
done
expect "the picture area shows the signature" "$([ "$(picture_dark_pixels "$artifacts/windows_window.png" "$X" "$Y")" -gt 100 ]; echo $?)"
memo=$(probe | grep '^Mem_Log ')
expect "the memo shows the sign data and a final line break ($memo)" "$([[ "$memo" == *" 금액:1004원 SIGN "*"|" ]]; echo $?)"
expect "the bitmap was written under its Korean name" "$([ -s "$work/run/SignData/서명이미지.bmp" ]; echo $?)"
stop_app

# 2. A cancel: one line; a failing result: two lines, so a taller box.
run_app "$work/app" ZELKPOS_SIGN_RESULTS=1,3 || give_up "the window appears for the scripted results"
click_sign_request
wait_for_box || give_up "the cancel's message box appears"
sleep 0.3
import -window root "$artifacts/windows_cancel_box.png"
expect "the cancel's box: the program's name, no icon, its text ($(probe box))" \
    "$([ "$(probe box)" = "box SignPadTest|noicon|서명이 취소되었습니다!!" ]; echo $?)"
expect "the label panels keep their colour behind the box ($labels)" \
    "$([ "$(label_colours "$artifacts/windows_cancel_box.png")" = "$labels" ]; echo $?)"
cancel_height=$BOX_HEIGHT
# The box has the keyboard: Return closes it, as a cashier would.
xdotool key Return
expect "Return closes the box" "$(wait_for_no_box; echo $?)"
click_sign_request
wait_for_box || give_up "the failure's message box appears"
import -window root "$artifacts/windows_failure_box.png"
expect "the failure's box (headline and text) is taller than the cancel's one line" \
    "$([ "$BOX_HEIGHT" -gt "$cancel_height" ]; echo $?)"
expect "the failure's box: headline and text, no icon" "$([[ "$(probe box)" == "box SignPadTest|noicon|서명오류!!|"?* ]]; echo $?)"
stop_app

# 3. Another zelkpos.dll with the same entry points, recording its calls.
rm -rf "$work/run/SignData"
run_app "$work/app-recording" ZELKPOS_FAKE_LOG="$work/calls" || give_up "the window appears with the recording library"
mapfile -t calls < <(tr -d '\r' < "$work/calls")
expect "start-up initialises once on port 3" \
    "$([ ${#calls[@]} = 1 ] && [[ "${calls[0]}" == "trans 240 30 1C 30 1C 38 30 30 32 1C "*" 1C 33 30 35 37 36 30 30 30 30 30 30 30 30 30 FF" ]]; echo $?)"
# Another program in front, then back to the window when it ends and by a
# click on the caption panel: no second initialisation.
( cd "$work/run" && exec wine notepad ) >/dev/null 2>&1 &
other=$!
wait_for_window "Notepad|메모장" OTHER_ || give_up "another program's window appears"
import -window root "$artifacts/windows_other_program.png"
kill "$other"; wait "$other" 2>/dev/null
sleep 1
xdotool mousemove $((X + 40)) $((Y + 10)) click 1
sleep 0.5
# The window opens with the focus on "서명요청": Return presses it.
xdotool key Return
for _ in $(seq 100); do
    sleep 0.1
    [ "$(wc -l < "$work/calls")" -ge 4 ] && break
done
mapfile -t calls < <(tr -d '\r' < "$work/calls")
expect "Return sends keys, path and the exact signature record, and nothing initialises again" \
    "$([ ${#calls[@]} = 4 ] && [ "${calls[1]}" = "key 13 27 8" ] && [[ "${calls[2]}" == "path Z:"*"\\run\\SignData" ]] && [ "${calls[3]}" = "trans 232 31 30 30 34 1C BC AD B8 ED C0 BB C0 D4 B7 C2 C7 CF BC BC BF E4 B1 DD BE D7 3A 20 20 20 20 20 31 30 30 34 BF F8 1C C8 AE C0 CE 3D 5B 45 4E 54 45 52 C5 B0 5D 2C C3 EB BC D2 3D 5B 45 53 43 C5 B0 5D 2C C1 A4 C1 A4 3D 5B 42 41 43 4B C5 B0 5D FF" ]; echo $?)"
# This library wrote no bitmap: the error box, with its icon, names the file.
wait_for_box || give_up "the missing bitmap's box appears"
sleep 0.3
import -window root "$artifacts/windows_no_bitmap.png"
expect "the missing bitmap's box has the error icon and the path ($(probe box))" \
    "$([[ "$(probe box)" == "box SignPadTest|icon|Z:"*"\\run\\SignData\\서명이미지.bmp: "?* ]]; echo $?)"
xdotool key Return
wait_for_no_box
sleep 0.5
expect "closing the box initialises nothing" "$([ "$(tr -d '\r' < "$work/calls" | grep -c '^trans 240')" = 1 ]; echo $?)"
# Enter in the amount box asks for the signature, as a cashier types the
# amount and goes on: three Tabs from "서명요청" to the box, Return.
xdotool key Tab Tab Tab
sleep 0.3
expect "three Tabs reach the amount box ($(probe focus))" "$([ "$(probe focus)" = "focus Edit_SaleAmt" ]; echo $?)"
xdotool key Return
for _ in $(seq 100); do
    sleep 0.1
    [ "$(wc -l < "$work/calls")" -ge 7 ] && break
done
mapfile -t calls < <(tr -d '\r' < "$work/calls")
expect "Return in the amount box sends the signature request (${#calls[@]} calls)" \
    "$([ ${#calls[@]} = 7 ] && [ "${calls[6]}" = "${calls[3]}" ]; echo $?)"
wait_for_box && xdotool key Return
wait_for_no_box
stop_app

# 4. Closed from outside while a box is open: the cancel's box, and the
# start-up's failure box. Windows' session end is refused meanwhile, End
# task's close is held; closing the box closes the window.
run_app "$work/app" ZELKPOS_SIGN_RESULTS=1 ZELKPOS_TRACE="$work/trace-cancel" || give_up "the window appears to be cancelled"
click_sign_request
wait_for_box || give_up "the cancel's box appears"
sleep 0.3
traced=$(lines "$work/trace-cancel")
expect "the session's end is refused while the box is open" "$([ "$(probe endsession)" = "endsession refused" ]; echo $?)"
probe close
sleep 1
expect "End task over the box: the window and the box stay ($(probe box))" \
    "$([ "$(probe box)" = "box SignPadTest|noicon|서명이 취소되었습니다!!" ]; echo $?)"
xdotool key Return
expect "closing the box closes the window" "$(wait_for_no_window "$title"; echo $?)"
app_status
expect "the program ends as usual ($APP_STATUS)" "$([ "$APP_STATUS" = 0 ]; echo $?)"
expect "no crash" "$(! grep -qi "page fault\|unhandled" "$work/app.log"; echo $?)"
expect "nothing reaches the library on the way out" "$([ "$(lines "$work/trace-cancel")" = "$traced" ]; echo $?)"

run_app "$work/app" ZELKPOS_INIT_RESULTS=-1 ZELKPOS_TRACE="$work/trace-init" || give_up "the window appears to fail its start-up"
wait_for_box || give_up "the start-up's failure box appears"
sleep 0.3
traced=$(lines "$work/trace-init")
probe close
sleep 1
expect "End task over the start-up's failure box: the box stays ($(probe box))" \
    "$([[ "$(probe box)" == "box SignPadTest|noicon|초기화 오류!!|"* ]]; echo $?)"
xdotool key Return
expect "closing the start-up's box closes the window" "$(wait_for_no_window "$title"; echo $?)"
app_status
expect "the program ends as usual after its failed start-up" "$([ "$APP_STATUS" = 0 ]; echo $?)"
expect "no crash after the start-up's box" "$(! grep -qi "page fault\|unhandled" "$work/app.log"; echo $?)"
expect "nothing reaches the library after the start-up's box" "$([ "$(lines "$work/trace-init")" = "$traced" ]; echo $?)"

# Without a box End task closes the window at once.
run_app "$work/app" || give_up "the window appears to be ended"
probe close
expect "End task without a box closes the window" "$(wait_for_no_window "$title"; echo $?)"
app_status
expect "and the program ends with 0" "$([ "$APP_STATUS" = 0 ]; echo $?)"

# 5. A port typed with the keyboard into the COM PORT box is the port sent,
# however long (the box scrolls): Tab to the box, its text cleared and typed,
# Tab to "초기화", Return.
rm -f "$work/calls"
run_app "$work/app-recording" ZELKPOS_FAKE_LOG="$work/calls" || give_up "the window appears for typing"
hex() { printf '%s' "$1" | od -An -tx1 | tr 'a-f' 'A-F' | xargs; }
to_box=Tab # from "서명요청"; later from "초기화", where the focus comes back after its box
for typed in 12 COM3 COM1234567890; do
    xdotool key "$to_box"
    to_box=shift+Tab
    sleep 0.2
    xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace \
        BackSpace BackSpace BackSpace BackSpace BackSpace
    xdotool type --delay 50 "$typed"
    xdotool key Tab
    sleep 0.2
    xdotool key Return
    wait_for_box || { expect "\"$typed\": the success box appears" 1; break; }
    sent=$(tr -d '\r' < "$work/calls" | tail -n 1)
    expect "\"$typed\" typed is the port sent (${sent:0:12}...${sent: -60})" \
        "$([[ "$sent" == "trans 240 "*" 1C $(hex "$typed") 30 35 37 36 30 30 30 30 30 30 30 30 30 FF" ]]; echo $?)"
    shown=$(probe | grep '^Com_ComPort ' | cut -d' ' -f7-)
    expect "\"$typed\" is what the box holds ($shown)" "$([ "$shown" = "$typed" ]; echo $?)"
    xdotool key Return
    wait_for_no_box
    sleep 0.3
done
stop_app

# 6. A library with a message loop inside each call (2 s): the window's
# clicks and keys reach the window meanwhile, and must start nothing.
rm -f "$work/pumped"
boxes() { xdotool search --onlyvisible --name '^SignPadTest$' 2>/dev/null | wc -l; }
( cd "$work/run" && exec env ZELKPOS_FAKE_LOG="$work/pumped" ZELKPOS_PUMP_MS=2000 wine "$work/app-pumping/SignPadTest.exe" ) >"$work/app.log" 2>&1 &
APP_PID=$!
wait_for_window "$title" || give_up "the window appears with the library that lets messages through"
sleep 0.3 # inside the start-up's call
for _ in 1 2 3; do click_sign_request; sleep 0.1; done
xdotool mousemove $((X + 581)) $((Y + 35)) click 1 # 초기화
sleep 2.5 # the start-up's call has ended
expect "clicks during the start-up's call start nothing ($(tr -d '\r' < "$work/pumped" | xargs))" \
    "$([ "$(tr -d '\r' < "$work/pumped")" = "trans 240 depth 1" ]; echo $?)"
click_sign_request
sleep 0.3
for _ in 1 2 3; do click_sign_request; xdotool key Return; sleep 0.1; done
xdotool mousemove $((X + 581)) $((Y + 35)) click 1
wait_for_box || give_up "the cancel's box appears after the call"
sleep 0.5
expect "one box, not one per click ($(boxes))" "$([ "$(boxes)" = 1 ]; echo $?)"
xdotool key Return
wait_for_no_box
sleep 0.5
expect "repeated clicks during the request nest none ($(tr -d '\r' < "$work/pumped" | xargs))" \
    "$([ "$(tr -d '\r' < "$work/pumped" | xargs)" = "trans 240 depth 1 trans 232 depth 1" ]; echo $?)"
# A close during the request, then more clicks.
click_sign_request
sleep 0.3
probe close
sleep 0.2
for _ in 1 2 3; do click_sign_request; sleep 0.1; done
wait_for_box || give_up "the box of the request closed during its call appears"
sleep 0.5
expect "the window waits for its box after a close during the call" "$(xdotool search --onlyvisible --name "$title" >/dev/null; echo $?)"
xdotool key Return
expect "closing the box closes the window held during the call" "$(wait_for_no_window "$title"; echo $?)"
app_status
expect "the program ends as usual after a close during the call ($APP_STATUS)" "$([ "$APP_STATUS" = 0 ]; echo $?)"
expect "nothing reaches the library after the close ($(tr -d '\r' < "$work/pumped" | xargs))" \
    "$([ "$(tr -d '\r' < "$work/pumped" | xargs)" = "trans 240 depth 1 trans 232 depth 1 trans 232 depth 1" ]; echo $?)"
stop_app

# 7. At 144 dpi every place and size is the table's times one and a half.
wine_for "$(pe_arch "$folder/SignPadTest.exe")" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -w
run_app "$work/app" || give_up "the window appears at 144 dpi"
expect "the client area is scaled ($WIDTH x $HEIGHT)" "$([ "$WIDTH" = 968 ] && [ "$HEIGHT" = 371 ]; echo $?)"
mapfile -t shown < <(probe)
for want in "Btn_SignReq Button 783 48 179 35 서명요청" "Panel28 TPanel 0 0 968 32 Sign Pad" \
            "Edit_SaleAmt Edit 132 48 206 32 1004" "Img_Sign TImage 2 38 180 205"; do
    found=$(printf '%s\n' "${shown[@]}" | grep "^${want%% *} " || true)
    expect "at 144 dpi: $want (shown: $found)" "$([ "${found% }" = "$want" ]; echo $?)"
done
stop_app

# 8. Small and high-dpi screens: the whole outer window inside the work
# area, read from outside; where the design scaled to the dpi is larger,
# the window is laid out smaller to fit, every control whole inside its
# parent and still of a legible size (a button at least 17 pixels high, as
# at 72 dpi). Where its designed place (367, 306, scaled) does not fit, it
# touches the work area's far edge instead.
declare -A parent=([Panel26]=FMain [Btn_SignReq]=Panel26 [Com_ComPort]=Panel26 [Panel27]=Panel26
    [Btn_SignPadInit]=Panel26 [Edit_SaleAmt]=Panel26 [Panel1]=Panel26 [Panel28]=FMain [Panel5]=FMain
    [Panel9]=Panel5 [Panel7]=Panel9 [Mem_Log]=Panel9 [Panel8]=Panel5 [Panel6]=Panel8 [Img_Sign]=Panel8)
for size in 640x480 800x600 1024x768; do
    for dpi in 96 120 144 192; do
        stop_app
        wineserver -w
        stop_xvfb
        start_xvfb "$size" || give_up "a virtual display of $size"
        wine_for "$(pe_arch "$folder/SignPadTest.exe")" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
        wineserver -w
        run_app "$work/app" || { expect "the window appears at $size, $dpi dpi" 1; continue; }
        at="at $size, $dpi dpi"
        read -r _ left top right bottom _ wl wt wr wb < <(probe rect)
        expect "$at: the window ($left $top $right $bottom) inside the work area ($wl $wt $wr $wb)" \
            "$([ "$left" -ge "$wl" ] && [ "$top" -ge "$wt" ] && [ "$right" -le "$wr" ] && [ "$bottom" -le "$wb" ]; echo $?)"
        designed_left=$(((367 * dpi + 48) / 96)) designed_top=$(((306 * dpi + 48) / 96))
        expect "$at: left as designed ($designed_left) or at the right edge" \
            "$([ "$left" = "$designed_left" ] || [ "$right" = "$wr" ]; echo $?)"
        expect "$at: top as designed ($designed_top) or at the bottom edge" \
            "$([ "$top" = "$designed_top" ] || [ "$bottom" = "$wb" ]; echo $?)"
        declare -A room=([FMain]="$WIDTH $HEIGHT")
        mapfile -t shown < <(probe | grep -v '^focus ')
        for line in "${shown[@]}"; do
            read -r name _ l t w h _ <<<"$line"
            room[$name]="$w $h"
        done
        whole=()
        for line in "${shown[@]}"; do
            read -r name _ l t w h _ <<<"$line"
            read -r pw ph <<<"${room[${parent[$name]:-FMain}]}"
            [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ "$((l + w))" -le "$pw" ] && [ "$((t + h))" -le "$ph" ] &&
                [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || whole+=("$name $l $t $w $h in $pw x $ph")
        done
        expect "$at: all ${#shown[@]} controls whole inside their parents (${whole[*]:-})" \
            "$([ "${#shown[@]}" = 15 ] && [ "${#whole[@]}" = 0 ]; echo $?)"
        read -r _ _ _ _ bw bh _ < <(printf '%s\n' "${shown[@]}" | grep '^Btn_SignReq ')
        expect "$at: 서명요청 legible (${bw}x$bh)" "$([ "$bh" -ge 17 ] && [ "$bw" -ge 88 ]; echo $?)"
        read -r _ field < <(probe field)
        expect "$at: the port box's field has room for a digit ($field pixels, 11 as designed)" "$([ "${field:-0}" -ge 8 ]; echo $?)"
        import -window root "$artifacts/windows_screen_${size}_${dpi}.png"
    done
done
stop_app

report
