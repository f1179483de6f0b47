#!/usr/bin/env bash
# Soak: ten thousand initialisation and signature cycles against the stand-in
# in one process, resident memory at the start and at the end (must not
# grow); then a shorter run under Valgrind's memcheck, which must report no
# leak and no error.
# usage: scripts/soak.sh [CYCLES] [VALGRIND_CYCLES]   (defaults 10000 and 300)
set -euo pipefail
cd "$(dirname "$0")/.."
cycles=${1:-10000}
valgrind_cycles=${2:-300}
cmake -S . -B build-soak -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIGNPAD_BUILD_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build-soak -j"$(nproc)" --target signpad_soak >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
soak=$PWD/build-soak/bin/signpad_soak
cd "$work"
export ZELKPOS_PAD=auto
echo "== soak: $cycles cycles"
"$soak" "$cycles"
echo "== memcheck: $valgrind_cycles cycles"
valgrind --quiet --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=3 "$soak" "$valgrind_cycles" --any-growth
echo "memcheck: no leak and no error reported"
