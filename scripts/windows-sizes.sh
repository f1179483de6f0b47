#!/usr/bin/env bash
# Prints the size of each Windows build's installer and of the program
# folder it installs, in MB (1,000,000 bytes), against the goals: an
# installer of at most 8 MB, a folder of at most 25 MB. A goal missed is
# said plainly; the status is 0 all the same (a figure, not a test).
# usage: windows-sizes.sh BUILD_TREE...   (trees built and tested by scripts/windows.sh)
set -euo pipefail
installer_goal=8000000
folder_goal=25000000

mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1000000 }'; }

for tree in "$@"; do
  folder=$tree/deploy/bin
  setup=$(find "$tree/installer" -maxdepth 1 -name 'SignPadTest-*-setup.exe' 2>/dev/null | sort | tail -n 1 || true)
  if [ ! -d "$folder" ] || [ -z "$setup" ]; then
    echo "sizes: $tree has no program folder and installer (built where Qt for Windows is cached)"
    continue
  fi
  arch=$(basename "$setup" | sed 's/^SignPadTest-[^-]*-\(.*\)-setup\.exe$/\1/')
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
