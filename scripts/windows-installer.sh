#!/usr/bin/env bash
# Builds SignPadTest-<version>-<arch>-setup.exe from a deployed program
# folder with NSIS (makensis). With a code-signing certificate set (see
# scripts/windows-sign.sh) the programs, DLLs, uninstaller and installer are
# signed; the folder itself is left as it is. Beside the folder, SETUP
# (<prefix>/setup of the same `cmake --install`) holds what the installer
# carries without installing it: zelkpos-probe.exe, product.nsh (the
# build's version and company) and the icon. VERSION must be the build's
# own (project(VERSION)): the installer's label, its Apps entry and the
# programs' version resources are one version.
# Without arguments: both architectures' installers from this source tree,
# each built (Release, no tests) in build-installer-<arch>/ and made there.
# usage: windows-installer.sh [FOLDER VERSION ARCH OUTDIR [SETUP]]
set -euo pipefail
usage="usage: windows-installer.sh [FOLDER VERSION ARCH OUTDIR [SETUP]]   (none: both installers from this source tree; FOLDER: a deployed program folder, <prefix>/bin; SETUP: <prefix>/setup by default; ARCH: x86_64 or i686)"
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# = 0 ]; then
    for tool in x86_64-w64-mingw32-g++ i686-w64-mingw32-g++ makensis cmake; do
        command -v "$tool" >/dev/null || {
            echo "windows-installer: $tool is missing (bash scripts/windows.sh installs MinGW-w64 and NSIS)" >&2; exit 1; }
    done
    made=()
    for arch in x86_64 i686; do
        tree=$here/build-installer-$arch
        cmake -S "$here" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-$arch.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSIGNPAD_BUILD_GUI=ON >/dev/null
        cmake --build "$tree" -j"$(nproc)" --target installer >&2
        version=$(sed -n 's/^!define VERSION "\(.*\)"$/\1/p' "$tree/installer/product.nsh")
        made+=("$tree/SignPadTest-$version-$arch-setup.exe")
        [ -f "${made[-1]}" ] || { echo "windows-installer: ${made[-1]} was not made" >&2; exit 1; }
    done
    printf '%s\n' "${made[@]}"
    exit 0
fi
if [ $# -lt 4 ] || [ $# -gt 5 ]; then echo "$usage" >&2; exit 2; fi
case $3 in x86_64|i686) ;; *) echo "windows-installer: ARCH is x86_64 or i686, not $3" >&2; echo "$usage" >&2; exit 2 ;; esac
[ -d "$1" ] || { echo "windows-installer: $1 is no folder" >&2; echo "$usage" >&2; exit 2; }
folder=$(cd "$1" && pwd)
setup=$(cd "${5:-$folder/../setup}" 2>/dev/null && pwd) || setup=${5:-$folder/../setup}
version=$2
arch=$3
sign=$here/scripts/windows-sign.sh
[ -f "$folder/signpad.exe" ] && [ -f "$folder/zelkpos.dll" ] || {
    echo "windows-installer: $folder holds no deployed program" >&2; exit 1; }
[ -f "$setup/zelkpos-probe.exe" ] && [ -f "$setup/product.nsh" ] && [ -f "$setup/SignPadTest.ico" ] || {
    echo "windows-installer: $setup holds no zelkpos-probe.exe, product.nsh and SignPadTest.ico (cmake --install puts them beside the folder)" >&2; exit 1; }
build_version=$(sed -n 's/^!define VERSION "\(.*\)"$/\1/p' "$setup/product.nsh")
[ "$version" = "$build_version" ] || {
    echo "windows-installer: the build's version is $build_version (project(VERSION) in CMakeLists.txt), not $version: build the version to release, then pack it" >&2
    exit 2; }
outdir=$(mkdir -p "$4" && cd "$4" && pwd)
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

# What the files take once installed, in KB as "Space required" shows it.
size_kb=$(find "$folder" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d", (s + 1023) / 1024 }')

# Made and signed aside: a failure leaves no installer behind.
name=SignPadTest-$version-$arch-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DARCH="$arch" -DFILES="$files" -DSETUP="$setup" -DSIZE_KB="$size_kb" \
    -DOUTFILE="$work/$name" "${signing[@]}" "$here/installer/SignPadTest.nsi" >&2
bash "$sign" "$work/$name"
mv -f "$work/$name" "$outdir/$name"
echo "$outdir/$name"
