#!/usr/bin/env bash
# Prints the size of each Windows build's installer (made here from its
# deployed program folder) and of the folder it installs, in MB (1,000,000
# bytes), against the goals: an installer of at most 1.5 MB, a folder of at
# most 6 MB. A goal missed is said plainly; the status is 0 all the same (a
# figure, not a test).
# usage: windows-sizes.sh BUILD_TREE...   (trees built and tested by scripts/windows.sh)
set -euo pipefail
if [ $# = 0 ]; then
  echo "usage: windows-sizes.sh BUILD_TREE...   (e.g. build-win-x86_64 build-win-i686, built and tested by scripts/windows.sh)" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
installer_goal=1500000
folder_goal=6000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1000000 }'; }

for tree in "$@"; do
  folder=$tree/deploy/bin
  if [ ! -d "$folder" ]; then
    echo "sizes: $tree has no deployed program folder (its windows_deploy test makes it)"
    continue
  fi
  arch=$(sed -n 's/^set(CMAKE_SYSTEM_PROCESSOR "\{0,1\}\([^"]*\)"\{0,1\})$/\1/p' "$tree"/CMakeFiles/*/CMakeSystem.cmake | head -n 1)
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$tree/CMakeCache.txt")
  setup=$(bash "$here/windows-installer.sh" "$folder" "${version:-0}" "$arch" "$work/$arch" 2>/dev/null) || {
    echo "sizes: $arch: the installer could not be made from $folder"; continue; }
  setup_bytes=$(stat -c %s "$setup")
  # The deployed folder, as the installer copies it (its uninstaller and
  # list of files, about 0.1 MB, come on top).
  folder_bytes=$(find "$folder" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  verdict=()
  [ "$setup_bytes" -le "$installer_goal" ] || verdict+=("the installer misses its goal of $(mb $installer_goal)")
  [ "$folder_bytes" -le "$folder_goal" ] || verdict+=("the folder misses its goal of $(mb $folder_goal)")
  line="sizes: $arch: installer $(basename "$setup") $(mb "$setup_bytes"), installed folder $(mb "$folder_bytes")"
  if [ ${#verdict[@]} -eq 0 ]; then
    echo "$line: both within the goals ($(mb $installer_goal), $(mb $folder_goal))"
  else
    echo "$line: GOAL MISSED: $(IFS=';'; echo "${verdict[*]}" | sed 's/;/; /g')"
  fi
done
