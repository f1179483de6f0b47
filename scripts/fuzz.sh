#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time, starting from
# the seeds in fuzz/corpus. A crash leaves its input in build-fuzz/crashes/.
set -euo pipefail
usage() {
    echo "usage: bash scripts/fuzz.sh [SECONDS_EACH]   (default 60)"
    echo "Fuzzes the records, the replies, the signature bitmap and the doctor's reading of library files"
    echo "for SECONDS_EACH seconds each; -h, --help: this text."
}
case "${1:-}" in
    -h | --help) usage; exit 0 ;;
    "") ;;
    *[!0-9]* | 0*) echo "scripts/fuzz.sh: not a number of seconds: '$1'" >&2; usage >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "scripts/fuzz.sh: unexpected argument '$2'" >&2; usage >&2; exit 2; }
cd "$(dirname "$0")/.."
seconds=${1:-60}
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIGNPAD_FUZZ=ON \
    -DSIGNPAD_BUILD_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target signpad_fuzz_records signpad_fuzz_reply signpad_fuzz_bitmap signpad_fuzz_elf >/dev/null
mkdir -p build-fuzz/crashes
for name in records reply bitmap elf; do
    corpus=$(mktemp -d)
    echo "== fuzz $name for ${seconds}s"
    status=0
    "$PWD/build-fuzz/bin/signpad_fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$PWD/build-fuzz/crashes/$name-" "$corpus" "$PWD/fuzz/corpus/$name" \
        >"build-fuzz/$name.log" 2>&1 || status=$?
    grep -E "^(Done|==[0-9]+==ERROR|SUMMARY)" "build-fuzz/$name.log" || true
    rm -rf "$corpus"
    [ "$status" = 0 ] || { echo "fuzz $name found a fault (input in build-fuzz/crashes/)"; exit 1; }
done
