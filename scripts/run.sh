#!/usr/bin/env bash
# Installs what building and running need and is missing (saying what it
# installs; the tests' packages are left to scripts/test.sh), builds, and
# starts SignPadTest with the stand-in
# pad library. Without a display it shows the window on a virtual one (Xvfb),
# lets start-up initialise the pad, saves a screenshot of the window and
# says whether the initialisation succeeded (status 1 when it did not).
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
# The stand-in's transcript tells whether the start-up initialisation
# reached the library, and what the library answered.
transcripts=$(mktemp -d)
export ZELKPOS_TRACE=$transcripts/zelkpos-trace.txt
. scripts/xvfb.sh
start_xvfb
build/bin/SignPadTest &
app=$!
trap 'kill $app 2>/dev/null; stop_xvfb; rm -rf "$transcripts"' EXIT
wait_for_window "ZELK 사인패드 테스트 프로그램" || { echo "SignPadTest did not show its window." >&2; exit 1; }
# Start-up initialises the pad: its answer is the first initialisation
# (code 240) in the transcript.
result=
for _ in $(seq 100); do
    result=$(sed -n 's/.* ZELK_POS_TRANS code=240 .* -> \(-\{0,1\}[0-9]\{1,\}\) reply=.*/\1/p' "$ZELKPOS_TRACE" 2>/dev/null | head -n 1 || true)
    [ -n "$result" ] && break
    sleep 0.1
done
sleep 1 # the window shows the outcome
mkdir -p build/screenshots
# The window's part of the screen, as a picture of its own size: no page
# offset left from the crop.
import -window root png:- | convert png:- -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage build/screenshots/SignPadTest.png
echo "Screenshot: $PWD/build/screenshots/SignPadTest.png"
if [ -z "$result" ]; then
    echo "The start-up initialisation on port 3 did not reach the pad library (nothing in its transcript)." >&2
    status=1
elif [ "$result" -ge 0 ]; then
    echo "The start-up initialisation on port 3 succeeded (the library answered $result)."
    status=0
else
    echo "The start-up initialisation on port 3 failed (the library answered $result): the screenshot shows the window's message." >&2
    status=1
fi
echo "On a till without a display, use the console front end, for example:"
echo "  build/bin/signpad sign 1004      (initialise on port 3, ask for a signature of 1004 won)"
exit $status
