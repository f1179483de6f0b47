#!/usr/bin/env bash
# Windows 7 SP1, the tills' floor. The installer is made from the deployed
# folder and unpacked: it holds each file of the folder as it is, and
# every program and DLL it ships (its uninstaller, plugin and zelkpos-probe
# too), and the installer itself, pass windows7_imports.sh. MODE run (wine runs ARCH's
# programs): on Windows Vista SP2 and on Windows 7 without a service pack
# a silent install ends with status 2 and writes nothing; on Windows 7 SP1
# it installs.
# usage: windows7_floor_test.sh FOLDER VERSION ARCH OBJDUMP run|contents
set -u
folder=$1 version=$2 arch=$3 objdump=$4 mode=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
unset SIGNPAD_SIGN_PKCS12 SIGNPAD_SIGN_PASSWORD_FILE SIGNPAD_SIGN_KEY SIGNPAD_SIGN_CERT SIGNPAD_SIGN_TIMESTAMP_URL
work=$(mktemp -d)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

setup=$(bash "$here/../scripts/windows-installer.sh" "$folder" "$version" "$arch" "$work/out") \
    || give_up "makensis builds the installer"
7z x -o"$work/contents" "$setup" >/dev/null 2>&1 || give_up "7z unpacks the installer"
differs=0
while read -r f; do
    cmp -s "$folder/$f" "$work/contents/$f" || { echo "not shipped as it is: $f"; differs=1; }
done < <(cd "$folder" && find . -type f | sed 's#^\./##')
expect "the installer ships each file of the folder as it is" \
    "$([ $differs = 0 ] && [ -n "$(ls -A "$folder")" ]; echo $?)"
mapfile -t shipped < <(find "$work/contents" -type f \( -iname '*.exe' -o -iname '*.dll' \) | LC_ALL=C sort)
expect "... with its uninstaller" "$([ -f "$work/contents/uninstall.exe" ]; echo $?)"
bash "$here/windows7_imports.sh" "$objdump" "${shipped[@]}" "$setup"
expect "Windows 7 SP1 has everything that each of the ${#shipped[@]} shipped files and the installer need" "$?"

if [ "$mode" = contents ]; then
    report
    exit
fi

export WINEPREFIX=$work/prefix WINEDEBUG=-all
cleanup() { wineserver -k 2>/dev/null; rm -rf "$work"; }
wineboot -i >/dev/null 2>&1 || give_up "wine starts"
drive_c=$WINEPREFIX/drive_c
install() { # WINDOWS_FOLDER: the installer's status
    wine "$setup" /S "/D=$1" >/dev/null 2>&1; local rc=$?; wineserver -w; return $rc
}
windows() { # what `ver` says
    wine_for "$arch" cmd /c ver 2>/dev/null | tr -d '\r' | grep -o '[0-9][0-9.]*'
}

wine_for "$arch" winecfg -v vista >/dev/null 2>&1; wineserver -w
install 'C:\Vista'
rc=$?
expect "on Windows Vista SP2 ($(windows)) the silent install ends with status 2, writing nothing" \
    "$([ $rc = 2 ] && [ ! -e "$drive_c/Vista" ]; echo $?)"

# Windows 7 as it first came: no service pack, build 7600.
wine_for "$arch" winecfg -v win7 >/dev/null 2>&1; wineserver -w
nt='HKLM\Software\Microsoft\Windows NT\CurrentVersion'
wine_for "$arch" reg add "$nt" /v CSDVersion /d "" /f >/dev/null 2>&1 &&
wine_for "$arch" reg add "$nt" /v CurrentBuildNumber /d 7600 /f >/dev/null 2>&1 &&
wine_for "$arch" reg add "$nt" /v CurrentBuild /d 7600 /f >/dev/null 2>&1 &&
wine_for "$arch" reg add 'HKLM\System\CurrentControlSet\Control\Windows' /v CSDVersion /t REG_DWORD /d 0 /f >/dev/null 2>&1 ||
    give_up "wine takes Windows 7 without a service pack"
wineserver -k; wineserver -w
[ "$(windows)" = 6.1.7600 ] || give_up "wine says it is Windows 7 without a service pack"
install 'C:\Seven'
expect "on Windows 7 without a service pack the silent install ends with status 2, writing nothing" \
    "$([ $? = 2 ] && [ ! -e "$drive_c/Seven" ]; echo $?)"

wine_for "$arch" winecfg -v win7 >/dev/null 2>&1; wineserver -k; wineserver -w
install 'C:\SevenSP1'
rc=$?
expect "on Windows 7 SP1 ($(windows)) it installs" \
    "$([ $rc = 0 ] && [ -f "$drive_c/SevenSP1/signpad.exe" ] && [ -f "$drive_c/SevenSP1/zelkpos.dll" ]; echo $?)"
report
