#!/usr/bin/env bash
# Builds SignPadTest-<version>-<arch>-setup.exe from a deployed program
# folder with NSIS (makensis). With a code-signing certificate set (see
# scripts/windows-sign.sh) the programs, DLLs, uninstaller and installer are
# signed; the folder itself is left as it is. Beside the folder, SETUP
# (<prefix>/setup of the same `cmake --install`) holds what the installer
# carries without installing it: zelkpos-probe.exe and product.nsh.
# usage: windows-installer.sh FOLDER VERSION ARCH OUTDIR [SETUP]
set -euo pipefail
usage="usage: windows-installer.sh FOLDER VERSION ARCH OUTDIR [SETUP]   (FOLDER: a deployed program folder, <prefix>/bin; SETUP: <prefix>/setup by default; ARCH: x86_64 or i686)"
if [ $# -lt 4 ] || [ $# -gt 5 ]; then echo "$usage" >&2; exit 2; fi
case $3 in x86_64|i686) ;; *) echo "windows-installer: ARCH is x86_64 or i686, not $3" >&2; echo "$usage" >&2; exit 2 ;; esac
[ -d "$1" ] || { echo "windows-installer: $1 is no folder" >&2; echo "$usage" >&2; exit 2; }
folder=$(cd "$1" && pwd)
setup=$(cd "${5:-$folder/../setup}" 2>/dev/null && pwd) || setup=${5:-$folder/../setup}
version=$2
arch=$3
outdir=$(mkdir -p "$4" && cd "$4" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
sign=$here/scripts/windows-sign.sh
[ -f "$folder/signpad.exe" ] && [ -f "$folder/zelkpos.dll" ] || {
    echo "windows-installer: $folder holds no deployed program" >&2; exit 1; }
[ -f "$setup/zelkpos-probe.exe" ] && [ -f "$setup/product.nsh" ] || {
    echo "windows-installer: $setup holds no zelkpos-probe.exe and product.nsh (cmake --install puts them beside the folder)" >&2; exit 1; }
command -v makensis >/dev/null || { echo "windows-installer: makensis is missing (apt-get install nsis)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
signing_set=0
bash "$sign" --enabled || signing_set=$?
[ "$signing_set" -le 1 ] || exit 1
if [ "$signing_set" = 0 ]; then
    cp -a "$folder" "$work/folder"
    folder=$work/folder
    find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0 | xargs -0 bash "$sign"
    cp -a "$setup" "$work/setup"
    setup=$work/setup
    bash "$sign" "$setup/zelkpos-probe.exe"
    signing=(-DSIGN="bash \"$sign\" \"%1\"")
else
    signing=()
fi

# The folder's files as the installer names them, but the stand-in DLL,
# which it handles on its own; each with the fingerprint its list records
# ("CRC SIZE": the CRC-32 and size of the content), so that a file already
# there can be known as the one shipped.
fingerprint() { # FILE
    printf '%08X %s' "$((16#$(gzip -c "$1" | tail -c8 | od -An -tx4 -N4 | tr -d ' ')))" "$(stat -c %s "$1")"
}
mapfile -t names < <(cd "$folder" && find . -type f ! -path ./zelkpos.dll | sed 's#^\./##' | LC_ALL=C sort)
mapfile -t dirs < <(cd "$folder" && find . -mindepth 1 -type d | sed 's#^\./##' | LC_ALL=C sort)
for f in "${names[@]}" "${dirs[@]}"; do
    case $f in
    *[\"\$\;\\]*) echo "windows-installer: a name NSIS cannot carry: $f" >&2; exit 1 ;;
    esac
done
files=$work/files.nsh
{
    echo "!define STANDIN \"$folder/zelkpos.dll\""
    echo "!define STANDIN_FP \"$(fingerprint "$folder/zelkpos.dll")\""
    echo '!macro ForEachFile CALL'
    for f in "${names[@]}"; do
        echo "  !insertmacro \${CALL} \"${f//\//\\}\" \"$(fingerprint "$folder/$f")\" \"$folder/$f\""
    done
    echo '!macroend'
    echo '!macro ForEachFolder CALL'
    for d in "${dirs[@]}"; do
        echo "  !insertmacro \${CALL} \"${d//\//\\}\""
    done
    echo '!macroend'
    echo '!macro RemoveFolders'
    for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do
        d=${dirs[i]}
        echo "  RMDir \"\$INSTDIR\\${d//\//\\}\""
    done
    echo '!macroend'
} > "$files"

# Windows' four-number form of the version (1.0 is 1.0.0.0), and what the
# files take once installed, in KB as "Space required" shows it.
IFS=. read -r -a parts <<<"$version"
file_version=$(for i in 0 1 2 3; do printf '%s' "${parts[i]:-0}"; [ $i = 3 ] || printf .; done)
size_kb=$(find "$folder" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d", (s + 1023) / 1024 }')

# Made and signed aside: a failure leaves no installer behind.
name=SignPadTest-$version-$arch-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DARCH="$arch" -DFILES="$files" -DSETUP="$setup" \
    -DFILE_VERSION="$file_version" -DSIZE_KB="$size_kb" \
    -DOUTFILE="$work/$name" "${signing[@]}" "$here/installer/SignPadTest.nsi" >&2
bash "$sign" "$work/$name"
mv -f "$work/$name" "$outdir/$name"
echo "$outdir/$name"
