# Sourced by the shell tests: counted checks, the closing line, and what
# the screenshots show.
passes=0
failures=0

# expect NAME STATUS: the check held when STATUS is 0.
expect() {
    if [ "$2" = 0 ]; then passes=$((passes + 1)); else echo "FAIL: $1"; failures=$((failures + 1)); fi
}

# The closing line; fails when a check did.
report() {
    echo "$passes passed, $failures failed"
    [ "$failures" = 0 ]
}

# A fresh directory as the current one, in $work, removed when the script ends.
enter_work_dir() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work" || exit 1
}

# A check that the rest cannot do without: fail it and stop.
give_up() {
    expect "$1" 1
    report
    exit 1
}

# An initialisation record's hex bytes (from standard input) with each
# installation value, fields 4 to 7, as one "**": as signpad record init
# shows the record it sends.
mask_installation_values() {
    awk '{
      field = 1; out = ""
      for (i = 1; i <= NF; i++) {
        if ($i == "1C") { field++; token = "1C" }
        else if (field >= 4 && field <= 7) { if (shown == field) continue; shown = field; token = "**" }
        else token = $i
        out = out (out == "" ? "" : " ") token
      }
      print out }'
}

# dark_pixels SCREENSHOT X Y WIDTH HEIGHT: how many pixels of that rectangle
# (screen coordinates) are dark.
dark_pixels() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -threshold 50% -negate \
        -format "%[fx:round(mean*w*h)]" info:
}

# Dark pixels in SignPadTest's picture area, its window at (X0, Y0).
picture_dark_pixels() { # SCREENSHOT X0 Y0
    dark_pixels "$1" $(($2 + 522)) $(($3 + 107)) 121 138
}

# wine_for ARCH PROGRAM ARGS...: a Windows program or wine's own tool (reg,
# cmd, taskkill, winecfg) run as ARCH (x86_64 or i686). Where wine32 is
# installed, Debian's `wine` is the 32-bit loader, whose reg.exe sees the
# 32-bit registry view and whose cmd.exe is 32-bit: a 64-bit till's tools
# go through the 64-bit loader, and `reg` names its view on every call too.
wine_for() {
    local arch=$1 loader=wine view=/reg:32; shift
    if [ "$arch" = x86_64 ]; then
        view=/reg:64
        [ -x /usr/lib/wine/wine64 ] && loader=/usr/lib/wine/wine64
    fi
    if [ "$1" = reg ]; then
        "$loader" "$@" "$view"
    else
        "$loader" "$@"
    fi
}

# pe_arch FILE: x86_64 or i686, from the machine field of a PE file's header.
pe_arch() {
    local pe machine
    pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    machine=$(od -An -tx2 -j$((pe + 4)) -N2 "$1" | tr -d ' ')
    case "$machine" in 8664) echo x86_64 ;; 014c) echo i686 ;; *) echo unknown ;; esac
}
