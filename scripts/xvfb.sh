# Sourced: start_xvfb starts a virtual X server on a free display and exports
# DISPLAY; stop_xvfb ends it.
start_xvfb() {
    # Xvfb picks a free display itself and writes its number once it is ready.
    local fifo n
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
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

# Waits for the program's window and prints its geometry as shell variables.
wait_for_window() {
    local title=$1 id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            xdotool getwindowgeometry --shell "$id"
            return 0
        fi
        sleep 0.05
    done
    return 1
}
