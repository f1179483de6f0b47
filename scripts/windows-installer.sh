#!/usr/bin/env bash
# Builds SignPadTest-<version>-<arch>-setup.exe from a deployed program
# folder with NSIS (makensis).
# usage: windows-installer.sh FOLDER VERSION ARCH OUTDIR
set -euo pipefail
folder=$(cd "$1" && pwd)
version=$2
arch=$3
outdir=$(mkdir -p "$4" && cd "$4" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$folder/SignPadTest.exe" ] && [ -f "$folder/zelkpos.dll" ] || {
    echo "windows-installer: $folder holds no deployed program" >&2; exit 1; }
command -v makensis >/dev/null || { echo "windows-installer: makensis is missing (apt-get install nsis)" >&2; exit 1; }

# The install and uninstall lists, every file but the stand-in DLL, which
# the installer handles on its own.
files=$(mktemp --suffix=.nsh)
trap 'rm -f "$files"' EXIT
{
    echo '!macro InstallFiles'
    (cd "$folder" && find . -type d ! -name . | sort) | while read -r d; do
        d=${d#./}
        echo "  SetOutPath \"\$INSTDIR\\${d//\//\\}\""
        (cd "$folder" && find "$d" -maxdepth 1 -type f | sort) | while read -r f; do
            echo "  File \"$folder/$f\""
        done
    done
    echo '  SetOutPath "$INSTDIR"'
    (cd "$folder" && find . -maxdepth 1 -type f ! -name zelkpos.dll | sort) | while read -r f; do
        echo "  File \"$folder/${f#./}\""
    done
    echo '!macroend'
    echo '!macro UninstallFiles'
    (cd "$folder" && find . -type f ! -name zelkpos.dll | sort) | while read -r f; do
        f=${f#./}
        echo "  Delete \"\$INSTDIR\\${f//\//\\}\""
    done
    (cd "$folder" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
        d=${d#./}
        echo "  RMDir \"\$INSTDIR\\${d//\//\\}\""
    done
    echo '!macroend'
} > "$files"

out=$outdir/SignPadTest-$version-$arch-setup.exe
makensis -V2 -DVERSION="$version" -DARCH="$arch" -DFOLDER="$folder" -DFILES="$files" \
    -DSTANDIN_SIZE="$(stat -c %s "$folder/zelkpos.dll")" -DOUTFILE="$out" \
    "$here/installer/SignPadTest.nsi" >&2
echo "$out"
