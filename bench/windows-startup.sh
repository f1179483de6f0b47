#!/usr/bin/env bash
# Start-up of the installed Win32 SignPadTest.exe under wine, measured
# alternately with a bare Win32 window of its size, place and look (the
# same manifest) showing one line of Korean text in a system
# control (the floor: any such window pays for the themed controls and a
# Korean font before its first paint). SignPadTest is measured to its
# first library call (its start-up initialisation, posted at the window's
# first activation; the installed zelkpos.dll is replaced by one that
# stops the program there), the bare window to a message posted at its
# first activation, arriving once the activation has given it the focus
# and it has painted. The bare window is also measured stopped inside its
# activation, before the focus (the yardstick used at first), for
# comparison. At the mark: the wall-clock time since `wine` was started
# and the peak working set. Prints the medians over the rounds and
# SignPadTest's ratios to the bare window, of the medians and the median
# of the rounds' own, and of the time the ratio of the fastest rounds
# (load on the machine only ever adds time). Goal: at most 1.10 of the bare
# window, for time and for memory.
# usage: bench/windows-startup.sh [ROUNDS] (default 21; builds into
# build-win-x86_64/ first, as scripts/windows.sh does)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-21}
tree=build-win-x86_64
cmake -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DSIGNPAD_BUILD_GUI=ON -DBUILD_TESTING=ON >/dev/null
cmake --build "$tree" -j"$(nproc)" --target SignPadTest signpad_cli signpad_doctor zelkpos bare_window_win32 \
    zelkpos_firstcall zelkpos_probe >/dev/null || { echo "startup: the window SignPadTest.exe is not built here" >&2; exit 1; }

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all LC_ALL=ko_KR.UTF-8
. scripts/xvfb.sh
trap 'wineserver -k 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb
wineboot -i >/dev/null 2>&1
wineserver -p || true # one server kept for every start

# SignPadTest as a till gets it: deployed, packed and installed silently.
cmake --install "$tree" --prefix "$work/deploy" --strip >/dev/null
version=$(sed -n 's/^!define VERSION "\(.*\)"$/\1/p' "$work/deploy/setup/product.nsh")
setup=$(bash scripts/windows-installer.sh "$work/deploy/bin" "$version" x86_64 "$work/setup")
wine "$setup" /S '/D=C:\SignPadTest' >/dev/null 2>&1
wineserver -w
installed=$WINEPREFIX/drive_c/SignPadTest
# Stripped, as the installer ships the library it replaces.
x86_64-w64-mingw32-strip -o "$installed/zelkpos.dll" "$tree/bench-lib/zelkpos.dll"
mkdir -p "$WINEPREFIX/drive_c/Bare"
x86_64-w64-mingw32-strip -o "$WINEPREFIX/drive_c/Bare/BareWindow.exe" "$tree/bin/bare_window_win32.exe"

# Appends "wall-ms KiB" of one start to the file $1.
measure() { # file windows-folder program [argument]
    local start mark peak cpu
    start=$(date +%s%N)
    read -r mark peak cpu < <(cd "$WINEPREFIX/drive_c/$2" && timeout 60 wine "C:\\$2\\$3" ${4:+"$4"})
    awk -v s="$start" -v m="$mark" -v p="$peak" 'BEGIN { printf "%.1f %d\n", (m - s) / 1e6, p }' >>"$1"
}
app() { measure "$work/app" SignPadTest SignPadTest.exe; }
bare() { measure "$work/bare" Bare BareWindow.exe; }
early() { measure "$work/early" Bare BareWindow.exe --at-activation; }

# One unmeasured start each: wine's first start of a program reads more.
: >"$work/app"; : >"$work/bare"; : >"$work/early"
app; bare; early
: >"$work/app"; : >"$work/bare"; : >"$work/early"
for round in $(seq "$rounds"); do
    # Each program in every place of a round's order in turn.
    case $((round % 3)) in
    0) app; bare; early ;;
    1) bare; early; app ;;
    *) early; app; bare ;;
    esac
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { cut -d' ' -f"$2" "$work/$1"; }
of() { field "$1" "$2" | median; }
ratio() { # field [floor]: of the medians, and the median of the rounds' own
    local own floor=${2:-bare}
    own=$(paste -d' ' <(field app "$1") <(field "$floor" "$1") | awk '{ printf "%.4f\n", $1 / $2 }' | median)
    awk -v a="$(of app "$1")" -v b="$(of "$floor" "$1")" -v r="$own" 'BEGIN { printf "%.3f (rounds %.3f)", a / b, r }'
}
least() { field "$1" "$2" | sort -g | head -n 1; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "rounds: $rounds, under $(wine --version)"
printf '%-52s %9s %13s\n' "" "wall ms" "peak MiB"
printf '%-52s %9s %13s\n' "SignPadTest.exe (Win32), to its first library call" "$(of app 1)" "$(mib "$(of app 2)")"
printf '%-52s %9s %13s\n' "bare Win32 window with Korean text, activated" "$(of bare 1)" "$(mib "$(of bare 2)")"
printf '%-52s %9s %13s\n' "the same, stopped inside its activation (no focus)" "$(of early 1)" "$(mib "$(of early 2)")"
printf '%-52s %9s %13s\n' "(before: the Qt 6 window, as measured once)" "739" "139"
echo "SignPadTest / bare window (goal: at most 1.10 for time and memory):"
echo "  wall $(ratio 1); memory $(ratio 2)"
# Load on the machine only ever adds time: the fastest start of each is
# the steadiest view of what the program itself costs.
echo "  wall of the fastest rounds: $(awk -v a="$(least app 1)" -v b="$(least bare 1)" 'BEGIN { printf "%.1f / %.1f ms = %.3f", a, b, a / b }')"
echo "SignPadTest / bare window stopped inside its activation:"
echo "  wall $(ratio 1 early); memory $(ratio 2 early)"
