#!/usr/bin/env bash
# Installs what building and running need and is missing (saying what it
# installs; the tests' packages are left to scripts/test.sh), builds, and
# starts SignPadTest with the stand-in
# pad library. Without a display it shows the window on a virtual one (Xvfb),
# lets start-up initialise the pad, and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/SignPadTest
fi

echo "No display here (DISPLAY is not set): showing SignPadTest on a virtual display instead."
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
. scripts/xvfb.sh
start_xvfb
build/bin/SignPadTest &
app=$!
trap 'kill $app 2>/dev/null; stop_xvfb' EXIT
wait_for_window "ZELK 사인패드 테스트 프로그램" || { echo "SignPadTest did not show its window." >&2; exit 1; }
sleep 1 # start-up initialises the pad
mkdir -p build/screenshots
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" build/screenshots/SignPadTest.png
echo "The window started and ran its start-up initialisation on port 3 (a failure would show as a box in the screenshot)."
echo "Screenshot: $PWD/build/screenshots/SignPadTest.png"
echo "On a till without a display, use the console front end, for example:"
echo "  build/bin/signpad sign 1004      (initialise on port 3, ask for a signature of 1004 won)"
