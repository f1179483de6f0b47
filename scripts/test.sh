#!/usr/bin/env bash
# Installs what is missing; fuzzes the records and replies for a bounded
# time; soaks the link against the stand-in; builds for Windows and runs the
# 64-bit tests under wine; builds everything with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/fuzz.sh 60
bash scripts/soak.sh
bash scripts/windows.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DSIGNPAD_SANITIZE=ON -DBUILD_TESTING=ON
cmake --build build-test -j"$(nproc)"
cd build-test
ctest --output-on-failure -j"$(nproc)"
