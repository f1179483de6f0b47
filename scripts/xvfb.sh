# Sourced: start_xvfb [WIDTHxHEIGHT[xDEPTH]] starts a virtual X server (its
# one screen 1280x800, depth 24, unless told) on a free display and exports
# DISPLAY; stop_xvfb ends it.
start_xvfb() {
    # Xvfb picks a free display itself and writes its number once it is ready.
    local fifo n
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # -noreset: the server stays as it is when its last client leaves, so the
    # next program does not meet it in the middle of a reset.
    local screen=${1:-1280x800}
    case "$screen" in *x*x*) ;; *) screen=${screen}x24 ;; esac
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    read -r -t 10 n <"$fifo" || n=
    rm -f "$fifo"
    if [ -z "$n" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$n"
}

stop_xvfb() {
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
}

# Waits (up to 10 s) for a window with this title; sets X, Y, WIDTH and
# HEIGHT to its geometry (each name after PREFIX, when one is given: BOX_
# gives BOX_X ...). Fails when it does not appear.
wait_for_window() {
    local title=$1 prefix=${2:-} id geometry
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1)
        if [ -n "$id" ] && geometry=$(xdotool getwindowgeometry --shell "$id"); then
            eval "$(sed "s/^/$prefix/" <<<"$geometry")"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# The signing area of the virtual pad whose window wait_for_window last found
# (X, Y, WIDTH, HEIGHT): its pure white rectangle, from a picture of the
# screen saved as FILE. Sets AX and AY to its top left corner.
find_sign_area() {
    local file=$1 box
    import -window root "$file"
    box=$(convert "$file" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fill black +opaque white -format "%@" info:)
    # WxH+X+Y of the white area inside the window
    AX=$((X + $(echo "$box" | sed 's/.*+\([0-9]*\)+[0-9]*$/\1/')))
    AY=$((Y + $(echo "$box" | sed 's/.*+\([0-9]*\)$/\1/')))
}

# Drags the mouse through points given relative to the signing area
# (find_sign_area): X1 Y1 X2 Y2 ...
draw_stroke() {
    xdotool mousemove $((AX + $1)) $((AY + $2)) mousedown 1
    shift 2
    while [ $# -ge 2 ]; do
        sleep 0.03
        xdotool mousemove $((AX + $1)) $((AY + $2))
        shift 2
    done
    sleep 0.03
    xdotool mouseup 1
}
