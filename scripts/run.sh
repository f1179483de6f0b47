#!/usr/bin/env bash
# Installs what building and running need and is missing (saying what it
# installs; the tests' packages are left to scripts/test.sh), builds, and
# starts SignPadTest with the stand-in
# pad library. Without a display it shows the window on a virtual one (Xvfb),
# lets start-up initialise the pad, saves a screenshot of the window and
# says whether the initialisation succeeded (status 1 when it did not).
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: bash scripts/run.sh

Installs the Debian packages that building and running need (apt-get, root
or sudo the first time), builds SignPadTest (Release, in build/) and starts
it with the stand-in pad library. Without a display it shows the window on a
virtual display (Xvfb), saves a screenshot to build/screenshots/SignPadTest.png
and exits 1 when the start-up initialisation failed. It takes no other options.

  -h, --help   show this text and exit
TEXT
}

# shellcheck source=no-options.sh
. "$(dirname "$0")/no-options.sh"
takes_no_options scripts/run.sh "$@"

cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)"

# What to undo on the way out, undone last first.
cleanup=()
finish() {
    local i
    for ((i = ${#cleanup[@]} - 1; i >= 0; i--)); do eval "${cleanup[i]}" || true; done
}
trap finish EXIT
# Qt wants a runtime directory of the user's own: where the session has
# none, a private one for this run.
. scripts/runtime-dir.sh
ensure_runtime_dir
[ -z "$RUNTIME_DIR_MADE" ] || cleanup+=('rm -rf "$RUNTIME_DIR_MADE"')

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    status=0
    build/bin/SignPadTest || status=$?
    exit $status
fi

echo "No display here (DISPLAY is not set): showing SignPadTest on a virtual display instead."
# The stand-in's transcript tells whether the start-up initialisation
# reached the library, and what the library answered.
transcripts=$(mktemp -d)
cleanup+=('rm -rf "$transcripts"')
export ZELKPOS_TRACE=$transcripts/zelkpos-trace.txt
. scripts/xvfb.sh
start_xvfb
cleanup+=(stop_xvfb)
build/bin/SignPadTest &
app=$!
cleanup+=('kill $app 2>/dev/null')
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
