#!/usr/bin/env bash
# Start-up time of SignPadTest, measured beside a bare Qt Widgets window:
# from the moment each program is started to SignPadTest's first library call
# (its start-up initialisation, made on the window's first activation) and to
# the bare window's first activation.
# Prints the medians over the rounds and their ratio (goal: at most 1.15),
# and the fastest rounds' ratio.
# usage: bench/startup.sh [ROUNDS] (default 21; builds into build/ first)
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

elapsed_ms() { # command...
    local start end
    start=$(date +%s%N)
    end=$(cd "$work" && "$@")
    echo "$(( (end - start) / 1000 ))" | awk '{ printf "%.1f\n", $1 / 1000 }'
}

: >"$work/app"; : >"$work/bare"
for _ in $(seq "$rounds"); do
    elapsed_ms env LD_LIBRARY_PATH="$PWD/build/bench-lib" "$PWD/build/bin/SignPadTest" >>"$work/app"
    elapsed_ms "$PWD/build/bin/bare_window" >>"$work/bare"
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
app=$(median "$work/app")
bare=$(median "$work/bare")
# The fastest rounds, for a machine that other work keeps busy.
app_min=$(sort -n "$work/app" | head -n 1)
bare_min=$(sort -n "$work/bare" | head -n 1)
echo "rounds: $rounds"
echo "SignPadTest, start to first library call: median $app ms, fastest $app_min ms"
echo "bare Qt window, start to first activation: median $bare ms, fastest $bare_min ms"
awk -v a="$app" -v b="$bare" -v am="$app_min" -v bm="$bare_min" \
    'BEGIN { printf "ratio: %.3f (goal: at most 1.15); of the fastest rounds: %.3f\n", a / b, am / bm }'
rm -rf "$work"
