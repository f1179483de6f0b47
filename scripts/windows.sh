#!/usr/bin/env bash
# Windows builds, here: installs MinGW-w64, wine and NSIS when missing (and
# wine32 where the kernel runs 32-bit programs), builds the window
# SignPadTest.exe (Win32, no Qt), the link, the stand-in zelkpos.dll,
# signpad.exe, signpad-doctor.exe and the tests for 64-bit and 32-bit
# Windows, deploys and checks each program folder (Windows 7 SP1 has all it
# needs), makes its installer, runs the tests under wine with the Korean
# ANSI code page (949), and lets the doctor find a zelkpos.dll of the other
# architecture and a DLL's missing needs. A 32-bit build this machine cannot
# run is tested by its contents instead, and its other tests show as skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 locales googletest nsis p7zip-full
          osslsigncode openssl xvfb xauth xdotool imagemagick fonts-nanum)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# 32-bit Windows programs need wine32, and wine32 needs a kernel that runs
# 32-bit programs: where it cannot, installing wine32 would replace the wine
# loader with one that cannot start and break 64-bit wine too. So a tiny
# static i386 program (ELF header, one program header, exit(42)) is run
# first, and wine32 is installed only when it runs.
runs_32bit() {
  local probe status
  probe=$(mktemp)
  printf '%b' \
    '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
    '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' \
    '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00' \
    '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08' \
    '\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00' \
    '\x31\xdb\xb3\x2a\x31\xc0\x40\xcd\x80' > "$probe"
  chmod +x "$probe"
  "$probe" 2>/dev/null
  status=$?
  rm -f "$probe"
  [ "$status" = 42 ]
}
run_win32=OFF
if runs_32bit; then
  run_win32=ON
  if ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "ok installed"; then
    dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends wine32:i386
  fi
else
  echo "windows: this kernel runs no 32-bit programs: the 32-bit build is checked by its contents, not run." >&2
fi
# Wine takes the ANSI code page from the locale, which must exist.
if ! locale -a | grep -qi '^ko_KR.utf-\?8$'; then
  $sudo sed -i 's/^# *\(ko_KR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ko_KR.UTF-8 UTF-8' /etc/locale.gen || echo 'ko_KR.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi

trees=()
for arch in x86_64 i686; do
  # Whether the 32-bit tests run under wine is the machine's, found above.
  machine=()
  [ "$arch" = i686 ] && machine=(-DSIGNPAD_WINE32="$run_win32")
  tree=build-win-$arch
  cmake -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-w64-$arch.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DSIGNPAD_BUILD_GUI=ON -DBUILD_TESTING=ON "${machine[@]}" >/dev/null
  cmake --build "$tree" -j"$(nproc)"
  trees+=("$tree")
done

# One wine prefix for the run, and one wine server kept for all the tests.
export WINEPREFIX
WINEPREFIX=$(mktemp -d)
export WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineserver -p || true
LC_ALL=ko_KR.UTF-8 wineboot -i >/dev/null 2>&1
for tree in "${trees[@]}"; do
  (cd "$tree" && ctest --output-on-failure)
done
# A new server for the doctor's test: the window tests bound wine's desktop
# to virtual displays that are gone now, and a program that a DLL under test
# starts would wait on them.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p || true
bash tests/doctor_wine_test.sh "${trees[0]}" "${trees[1]}" "$run_win32"
# Each installer's size and its folder's, against the goals.
bash scripts/windows-sizes.sh "${trees[@]}"
