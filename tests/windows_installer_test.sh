#!/usr/bin/env bash
# The till's installer, made from the deployed folder. MODE run (x86_64,
# under wine): a silent install into a chosen folder with its shortcut, the
# installed window starts, the uninstaller removes what was installed; a
# zelkpos.dll already in the folder (the vendor's) is neither replaced nor
# removed, and SignData stays. MODE contents (a build wine cannot run): the
# installer holds every file of the folder.
# usage: windows_installer_test.sh FOLDER VERSION ARCH OUTDIR run|contents
set -u
folder=$1 version=$2 arch=$3 outdir=$4 mode=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
setup=$(bash "$here/../scripts/windows-installer.sh" "$folder" "$version" "$arch" "$outdir") \
    || give_up "makensis builds the installer"
expect "the installer is named after version and architecture" \
    "$([ "$(basename "$setup")" = "SignPadTest-$version-$arch-setup.exe" ] && [ -s "$setup" ]; echo $?)"

if [ "$mode" = contents ]; then
    listing=$(7z l -ba "$setup" 2>/dev/null) || give_up "7z lists the installer"
    missing=0
    while read -r f; do
        name=$(basename "$f")
        grep -qF "$name" <<<"$listing" || { echo "not in the installer: $f"; missing=1; }
    done < <(cd "$folder" && find . -type f)
    expect "the installer holds every file of the folder" "$missing"
    report
    exit
fi

# shellcheck source=../scripts/xvfb.sh
. "$here/../scripts/xvfb.sh"
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all LC_ALL=ko_KR.UTF-8
finish() { wineserver -k 2>/dev/null; stop_xvfb; rm -rf "$work"; }
trap finish EXIT
start_xvfb || exit 1
wineboot -i >/dev/null 2>&1 || give_up "wine starts"
drive_c=$WINEPREFIX/drive_c
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/SignPadTest"

# 1. A clean install.
wine "$setup" /S '/D=C:\Till\SignPadTest' >/dev/null 2>&1; wineserver -w
inst=$drive_c/Till/SignPadTest
expect "the silent install puts the program in the chosen folder" \
    "$([ -f "$inst/SignPadTest.exe" ] && [ -f "$inst/signpad.exe" ] && [ -f "$inst/platforms/qwindows.dll" ] && [ -f "$inst/uninstall.exe" ]; echo $?)"
expect "the stand-in zelkpos.dll is installed where none was" "$(cmp -s "$inst/zelkpos.dll" "$folder/zelkpos.dll"; echo $?)"
expect "a Start-menu shortcut is made" "$([ -f "$menu/SignPadTest.lnk" ]; echo $?)"
( cd "$inst" && exec wine "$inst/SignPadTest.exe" ) >/dev/null 2>&1 &
wait_for_window "ZELK 사인패드 테스트 프로그램"
expect "the installed window starts" "$?"
wineserver -k 2>/dev/null; sleep 0.5
mkdir -p "$inst/SignData" && echo picture > "$inst/SignData/서명이미지.bmp"
wine "$inst/uninstall.exe" /S >/dev/null 2>&1; wineserver -w
left=$(cd "$inst" && find . -type f | sort | tr '\n' ' ')
expect "the uninstaller removes what it installed, the stand-in too, and leaves SignData" \
    "$([ "$left" = "./SignData/서명이미지.bmp " ]; echo $?)"
expect "the shortcut is removed" "$([ ! -e "$menu" ]; echo $?)"

# 2. The vendor's zelkpos.dll is already in the folder.
vendor=$drive_c/Vendor
mkdir -p "$vendor"
printf 'MZ vendor dll' > "$vendor/zelkpos.dll"
cp "$vendor/zelkpos.dll" "$work/vendor.dll"
wine "$setup" /S '/D=C:\Vendor' >/dev/null 2>&1; wineserver -w
expect "the install keeps the vendor's zelkpos.dll" "$(cmp -s "$vendor/zelkpos.dll" "$work/vendor.dll"; echo $?)"
expect "... and installs the program beside it" "$([ -f "$vendor/SignPadTest.exe" ]; echo $?)"
wine "$vendor/uninstall.exe" /S >/dev/null 2>&1; wineserver -w
expect "the uninstaller leaves the vendor's zelkpos.dll alone" \
    "$([ "$(cd "$vendor" && find . -type f)" = "./zelkpos.dll" ] && cmp -s "$vendor/zelkpos.dll" "$work/vendor.dll"; echo $?)"
report
