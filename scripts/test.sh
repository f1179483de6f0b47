#!/usr/bin/env bash
# The test command (what CI runs): installs what is missing, fuzzes, soaks,
# builds and tests both Windows architectures under wine, then builds
# everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test with CTest. See usage below.
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: bash scripts/test.sh

Runs every test of SignPadTest on a Debian 12 machine, in this order:
  1. installs the Debian packages it needs with apt-get (root or sudo the
     first time) and makes the Korean locale ko_KR.EUC-KR;
  2. fuzzes the records, the replies, the signature bitmap and the doctor's
     reading of library files, 60 seconds each (scripts/fuzz.sh);
  3. soaks the link against the stand-in: 10,000 cycles, then 300 under
     Valgrind (scripts/soak.sh);
  4. builds for 64-bit and 32-bit Windows and tests both under wine
     (scripts/windows.sh): installs MinGW-w64, wine and NSIS, makes the
     locale ko_KR.UTF-8, and where the kernel runs 32-bit programs adds the
     i386 architecture to dpkg and installs wine32;
  5. builds with AddressSanitizer and UndefinedBehaviorSanitizer in
     build-test/ and runs every test with CTest.
It takes no other options.

  -h, --help   show this text and exit
TEXT
}

# shellcheck source=no-options.sh
. "$(dirname "$0")/no-options.sh"
takes_no_options scripts/test.sh "$@"

cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/fuzz.sh 60
bash scripts/soak.sh
bash scripts/windows.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DSIGNPAD_SANITIZE=ON -DBUILD_TESTING=ON
cmake --build build-test -j"$(nproc)"
cd build-test
ctest --output-on-failure -j"$(nproc)"
