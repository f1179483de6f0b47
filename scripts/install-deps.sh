#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 (as root, or
# through sudo). Does nothing when everything is already there.
set -euo pipefail
packages=(cmake g++ make pkg-config libgtest-dev qt6-base-dev
          xvfb xauth xdotool imagemagick x11-utils fonts-nanum
          clang libclang-rt-14-dev valgrind)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
