# Sourced: start_xvfb [WIDTHxHEIGHT[xDEPTH]] starts a virtual X server (its
# one screen 1280x800, depth 24, unless told) on a display no other server
# holds and exports DISPLAY; stop_xvfb ends it.
start_xvfb() {
    # Many runs share this machine at once. Xvfb's -displayfd would pick the
    # lowest free display, but it takes no lock file, so two servers started
    # together can race for the same one. A display named by number is
    # claimed by its lock file (/tmp/.X<n>-lock, made atomically, honoured
    # by every X server): a number another server holds makes Xvfb exit, and
    # the next number is tried. The numbers start at a random place, away
    # from the low ones other tools pick.
    local screen=${1:-1280x800} n lock
    case "$screen" in *x*x*) ;; *) screen=${screen}x24 ;; esac
    for _ in $(seq 40); do
        n=$((200 + RANDOM % 700))
        lock=/tmp/.X$n-lock
        [ -e "$lock" ] && continue
        # -noreset: the server stays as it is when its last client leaves, so
        # the next program does not meet it in the middle of a reset.
        Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >/dev/null 2>&1 &
        XVFB_PID=$!
        # Ready once its lock names it and it answers; gone when the number
        # was taken after all.
        for _ in $(seq 100); do
            kill -0 "$XVFB_PID" 2>/dev/null || break
            if [ "$({ tr -d ' \n' <"$lock"; } 2>/dev/null)" = "$XVFB_PID" ] &&
                DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.05
        done
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    done
    echo "Xvfb did not start" >&2
    return 1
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
