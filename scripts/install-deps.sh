#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 (as root, or
# through sudo). Does nothing when everything is already there.
set -euo pipefail
packages=(cmake g++ make pkg-config libgtest-dev qt6-base-dev libfontconfig-dev
          xvfb xauth xdotool imagemagick x11-utils fonts-nanum
          clang libclang-rt-14-dev valgrind libcli11-dev nlohmann-json3-dev locales)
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
# The console front end is tested under a Korean locale that is not UTF-8.
if ! locale -a | grep -qi '^ko_KR.euckr$'; then
  grep -q '^ko_KR.EUC-KR EUC-KR' /etc/locale.gen || echo 'ko_KR.EUC-KR EUC-KR' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
