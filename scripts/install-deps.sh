#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running need (as root,
# or through sudo); with --tests, also those that only the tests, the
# fuzzers and the soak need. Says what it installs, and does nothing when
# everything is already there.
# usage: install-deps.sh [--tests]
set -euo pipefail
tests=false
case "${1:-}" in
  --tests) tests=true ;;
  "") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac
# Building; the window and the virtual pad (Qt); run.sh's virtual display
# and screenshot where there is no display; the Korean font.
packages=(cmake g++ make pkg-config qt6-base-dev libfontconfig-dev nlohmann-json3-dev
          xvfb xauth xdotool imagemagick x11-utils fonts-nanum)
# GoogleTest; clang and its runtime for the fuzzers; Valgrind for the soak;
# the locales for the console's test under a Korean locale that is not UTF-8.
$tests && packages+=(libgtest-dev clang libclang-rt-14-dev valgrind locales)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${#missing[@]} Debian package(s) with apt-get: ${missing[*]}"
  echo "(the first time this downloads a few hundred megabytes and takes some minutes)"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
if $tests && ! locale -a | grep -qi '^ko_KR.euckr$'; then
  echo "Making the locale ko_KR.EUC-KR for the console's tests"
  grep -q '^ko_KR.EUC-KR EUC-KR' /etc/locale.gen || echo 'ko_KR.EUC-KR EUC-KR' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
