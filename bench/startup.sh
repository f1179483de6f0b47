#!/usr/bin/env bash
# Start-up of SignPadTest, measured side by side with two bare Qt Widgets
# windows of its size: one showing a line of Korean text (the floor: every
# program that shows Korean pays for the font configuration and a Hangul
# font before its first paint) and one showing nothing. Each program is
# measured to its mark: SignPadTest's first library call (its start-up
# initialisation, made on the window's first activation), a bare window's
# first activation. At the mark: the wall-clock time since the program was
# started, the processor time it has used (less swayed by other work on the
# machine) and its peak resident memory.
# Prints the medians over the rounds and SignPadTest's ratios to each
# window: of the medians, and the median of the rounds' own ratios (a round
# runs the three programs back to back, so a machine that other work keeps
# busy weighs on all three alike).
# Goal: at most 1.10 of the Korean-text window, for time and for memory.
# usage: bench/startup.sh [ROUNDS] (default 21; builds into build/ first)
# On a machine that other work keeps busy, the wall-clock figures vary by a
# tenth from run to run; as root, `chrt -f 5 bash bench/startup.sh` runs
# the programs and the X server ahead of that work and keeps them steady.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-21}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target SignPadTest bare_window zelkpos_firstcall >/dev/null
if [ -z "${DISPLAY:-}" ]; then
    . scripts/xvfb.sh
    start_xvfb
    trap stop_xvfb EXIT
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
work=$(mktemp -d)

# Appends "wall-ms cpu-ms KiB" of one start of the command to the file $1.
measure() { # file command...
    local file=$1 start mark peak cpu
    shift
    start=$(date +%s%N)
    read -r mark peak cpu < <(cd "$work" && "$@")
    awk -v s="$start" -v m="$mark" -v c="$cpu" -v p="$peak" \
        'BEGIN { printf "%.1f %.1f %d\n", (m - s) / 1e6, c / 1e3, p }' >>"$file"
}

# All three alike through env with the measuring library first on the search
# path: the same start and the same loader's work for every library found.
run() { measure "$work/$1" env LD_LIBRARY_PATH="$PWD/build/bench-lib" "${@:2}"; }
app() { run app "$PWD/build/bin/SignPadTest"; }
korean() { run korean "$PWD/build/bin/bare_window" --korean; }
empty() { run empty "$PWD/build/bin/bare_window"; }

: >"$work/app"; : >"$work/korean"; : >"$work/empty"
for round in $(seq "$rounds"); do
    # Each program takes each place in the round's order in turn.
    case $((round % 3)) in
        0) app; korean; empty ;;
        1) korean; empty; app ;;
        2) empty; app; korean ;;
    esac
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { cut -d' ' -f"$2" "$work/$1"; } # program field
of() { field "$1" "$2" | median; }       # program field: the median
fastest() { field "$1" 1 | sort -g | head -n 1; }
# SignPadTest's ratio to the program $1, of field $2: of the medians, and
# the median of the rounds' own.
ratio() {
    local rounds
    rounds=$(paste -d' ' <(field app "$2") <(field "$1" "$2") | awk '{ printf "%.4f\n", $1 / $2 }' | median)
    awk -v a="$(of app "$2")" -v b="$(of "$1" "$2")" -v r="$rounds" 'BEGIN { printf "%.3f (rounds %.3f)", a / b, r }'
}

echo "rounds: $rounds"
printf '%-42s %9s %9s %9s %10s\n' "" "wall ms" "fastest" "CPU ms" "peak KiB"
for name in app korean empty; do
    case $name in
        app) label="SignPadTest, to its first library call" ;;
        korean) label="Korean-text window, to its activation" ;;
        empty) label="empty window, to its activation" ;;
    esac
    printf '%-42s %9s %9s %9s %10s\n' "$label" "$(of $name 1)" "$(fastest $name)" "$(of $name 2)" "$(of $name 3)"
done
for name in korean empty; do
    case $name in
        korean) echo "SignPadTest / Korean-text window (goal: at most 1.10 for time and memory):" ;;
        empty) echo "SignPadTest / empty window:" ;;
    esac
    echo "  wall $(ratio $name 1), fastest $(awk -v a="$(fastest app)" -v b="$(fastest $name)" 'BEGIN { printf "%.3f", a / b }')"
    echo "  CPU $(ratio $name 2); memory $(ratio $name 3)"
done
rm -rf "$work"
