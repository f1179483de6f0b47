#!/usr/bin/env bash
# The till's installer, made from the deployed folder, for ARCH (x86_64 or
# i686).
# Always: it holds every file of the folder; signed with a certificate made
# here (PKCS#12 and password file, or key and certificate), every program,
# DLL and the installer verify, and the password is on no command line and
# in no output; with no certificate set nothing is signed.
# MODE run (wine can run ARCH's programs): a silent install into a chosen
# folder with its shortcut, the installed window starts; an install over it
# replaces its own files (an upgrade); another program's files under the
# installer's names stop an install before anything is written (status 2);
# the uninstaller removes exactly its own unchanged files, and the folder
# only when empty: SignData, settings, a vendor's zelkpos.dll and other
# programs' files stay, and so does anything outside the folder that a
# tampered list names. MODE contents (a build wine cannot run): the rest.
# usage: windows_installer_test.sh FOLDER VERSION ARCH OUTDIR run|contents
set -u
folder=$1 version=$2 arch=$3 outdir=$4 mode=$5
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../scripts
# shellcheck source=checks.sh
. "$here/checks.sh"
# The build machine's own signing settings play no part here.
unset SIGNPAD_SIGN_PKCS12 SIGNPAD_SIGN_PASSWORD_FILE SIGNPAD_SIGN_KEY SIGNPAD_SIGN_CERT SIGNPAD_SIGN_TIMESTAMP_URL
work=$(mktemp -d)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

setup=$(bash "$scripts/windows-installer.sh" "$folder" "$version" "$arch" "$outdir") \
    || give_up "makensis builds the installer"
expect "the installer is named after version and architecture" \
    "$([ "$(basename "$setup")" = "SignPadTest-$version-$arch-setup.exe" ] && [ -s "$setup" ]; echo $?)"

listing=$(7z l -ba "$setup" 2>/dev/null) || give_up "7z lists the installer"
missing=0
while read -r f; do
    name=$(basename "$f")
    grep -qF "$name" <<<"$listing" || { echo "not in the installer: $f"; missing=1; }
done < <(cd "$folder" && find . -type f)
expect "the installer holds every file of the folder" "$missing"
expect "with no certificate set, nothing is signed" \
    "$(! osslsigncode verify -in "$setup" >/dev/null 2>&1; echo $?)"

# A code-signing certificate of the till's own, made here, with a password
# that must show nowhere. osslsigncode is watched through a stand-in on
# PATH that records its command lines.
certs=$work/certs
mkdir -p "$certs" "$work/bin"
password="till-secret-$RANDOM$RANDOM"
printf '%s' "$password" > "$certs/password"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$certs/key.pem" -out "$certs/cert.pem" -days 2 \
    -subj "/CN=SignPadTest till" -addext "extendedKeyUsage=codeSigning" >/dev/null 2>&1 &&
openssl pkcs12 -export -inkey "$certs/key.pem" -in "$certs/cert.pem" -out "$certs/till.p12" \
    -passout "file:$certs/password" >/dev/null 2>&1 || give_up "openssl makes a code-signing certificate"
real_osslsigncode=$(command -v osslsigncode)
cat > "$work/bin/osslsigncode" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >> "$work/osslsigncode.args"
exec "$real_osslsigncode" "\$@"
EOF
chmod +x "$work/bin/osslsigncode"
verifies() { osslsigncode verify -CAfile "$certs/cert.pem" -in "$1" >/dev/null 2>&1; }

signed=$(PATH=$work/bin:$PATH SIGNPAD_SIGN_PKCS12=$certs/till.p12 SIGNPAD_SIGN_PASSWORD_FILE=$certs/password \
    bash "$scripts/windows-installer.sh" "$folder" "$version" "$arch" "$work/signed" 2>"$work/signing.log") \
    || { cat "$work/signing.log"; give_up "the installer is built and signed with a PKCS#12 certificate"; }
expect "the signed installer verifies" "$(verifies "$signed"; echo $?)"
7z x -o"$work/signed/contents" "$signed" >/dev/null 2>&1 || give_up "7z unpacks the signed installer"
unsigned=0
while read -r f; do
    verifies "$work/signed/contents/$f" || { echo "not signed: $f"; unsigned=1; }
done < <(cd "$folder" && find . -type f \( -iname '*.exe' -o -iname '*.dll' \) | sed 's#^\./##')
expect "every program and DLL in the signed installer verifies" "$unsigned"
expect "the folder itself is left unsigned" "$(! verifies "$folder/SignPadTest.exe"; echo $?)"
expect "the password goes to osslsigncode as a file" "$(grep -q -- "-readpass $certs/password" "$work/osslsigncode.args"; echo $?)"
expect "the password is on no command line and in no output" \
    "$(! grep -qF "$password" "$work/osslsigncode.args" "$work/signing.log"; echo $?)"

# The other form of the settings, and settings that cannot work.
cp "$folder/zelkpos.dll" "$work/pem.dll"
SIGNPAD_SIGN_KEY=$certs/key.pem SIGNPAD_SIGN_CERT=$certs/cert.pem bash "$scripts/windows-sign.sh" "$work/pem.dll"
expect "a key and its certificate sign too" "$(verifies "$work/pem.dll"; echo $?)"
while IFS='|' read -r what settings; do
    out=$(env $settings bash "$scripts/windows-installer.sh" "$folder" "$version" "$arch" "$work/broken" 2>&1)
    expect "$what: no installer, and the reason" \
        "$([ $? != 0 ] && [ ! -e "$work/broken/$(basename "$setup")" ] && grep -q '^windows-sign: ' <<<"$out"; echo $?)"
done <<EOF
a key without its certificate|SIGNPAD_SIGN_KEY=$certs/key.pem
a PKCS#12 file that is not there|SIGNPAD_SIGN_PKCS12=$work/none.p12
a wrong password|SIGNPAD_SIGN_PKCS12=$certs/till.p12 SIGNPAD_SIGN_PASSWORD_FILE=$certs/key.pem
EOF

if [ "$mode" = contents ]; then
    report
    exit
fi

# shellcheck source=../scripts/xvfb.sh
. "$here/../scripts/xvfb.sh"
export WINEPREFIX=$work/prefix WINEDEBUG=-all LC_ALL=ko_KR.UTF-8
cleanup() { wineserver -k 2>/dev/null; stop_xvfb; rm -rf "$work"; }
start_xvfb || exit 1
wineboot -i >/dev/null 2>&1 || give_up "wine starts"
drive_c=$WINEPREFIX/drive_c
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/SignPadTest"

install() { # SETUP WINDOWS_FOLDER: the installer's status
    wine "$1" /S "/D=$2" >/dev/null 2>&1; local rc=$?; wineserver -w; return $rc
}
uninstall() { # FOLDER
    wine "$1/uninstall.exe" /S >/dev/null 2>&1; wineserver -w
}
fingerprint() { # FILE: "CRC SIZE" as the installer's list has it
    printf '%s %s' "$(gzip -c "$1" | tail -c8 | od -An -tx4 -N4 | tr -d ' ' | tr a-f A-F)" "$(stat -c %s "$1")"
}
snapshot() { # DIR: every file with its content's digest
    (cd "$1" && find . -type f -exec md5sum {} + | sort)
}

# 1. A clean install by the signed installer, then the same again.
inst=$drive_c/Till/SignPadTest
install "$signed" 'C:\Till\SignPadTest'
expect "the silent install succeeds and puts the program in the chosen folder" \
    "$([ $? = 0 ] && [ -f "$inst/SignPadTest.exe" ] && [ -f "$inst/signpad.exe" ] && [ -f "$inst/platforms/qwindows.dll" ] && [ -f "$inst/uninstall.exe" ]; echo $?)"
expect "the stand-in zelkpos.dll is installed where none was" "$(cmp -s "$inst/zelkpos.dll" "$work/signed/contents/zelkpos.dll"; echo $?)"
expect "a Start-menu shortcut is made" "$([ -f "$menu/SignPadTest.lnk" ]; echo $?)"
unsigned=0
while read -r f; do verifies "$inst/$f" || { echo "installed, not signed: $f"; unsigned=1; }; done \
    < <(cd "$inst" && find . -type f \( -iname '*.exe' -o -iname '*.dll' \))
expect "every installed program and DLL verifies, the uninstaller too" "$unsigned"
wrong=0
while read -r f; do
    f=${f#./}
    [ "$(tr -d '\r' < "$inst/SignPadTest.files" | grep -F -x "$(fingerprint "$inst/$f")	${f//\//\\}")" ] \
        || { echo "not listed with its CRC-32 and size: $f"; wrong=1; }
done < <(cd "$inst" && find . -type f ! -name SignPadTest.files)
expect "the list names every file installed, with its CRC-32 and size" \
    "$([ $wrong = 0 ] && [ "$(sed -n 1p "$inst/SignPadTest.files" | tr -d '\r')" = "SignPadTest installed files 1" ] &&
       [ "$(wc -l < "$inst/SignPadTest.files")" = $(($(cd "$inst" && find . -type f | wc -l))) ]; echo $?)"
( cd "$inst" && exec wine "$inst/SignPadTest.exe" ) >/dev/null 2>&1 &
wait_for_window "ZELK 사인패드 테스트 프로그램"
expect "the installed window starts" "$?"
wineserver -k 2>/dev/null; sleep 0.5

# As if an earlier version had put another signpad.exe and a DLL this one
# no longer ships: the upgrade replaces the one and removes the other.
printf 'older' >> "$inst/signpad.exe"
printf 'MZ older plugin' > "$inst/old.dll"
{ tr -d '\r' < "$inst/SignPadTest.files" | grep -v '	signpad.exe$'
  printf '%s\tsignpad.exe\n%s\told.dll\n' "$(fingerprint "$inst/signpad.exe")" "$(fingerprint "$inst/old.dll")"
} > "$work/list" && mv "$work/list" "$inst/SignPadTest.files"
mkdir -p "$inst/SignData" && echo picture > "$inst/SignData/서명이미지.bmp"
install "$setup" 'C:\Till\SignPadTest'
expect "an install over its own earlier one succeeds and replaces its files" \
    "$([ $? = 0 ] && cmp -s "$inst/signpad.exe" "$folder/signpad.exe" && cmp -s "$inst/zelkpos.dll" "$folder/zelkpos.dll" &&
       ! verifies "$inst/SignPadTest.exe"; echo $?)"
expect "... removes what it no longer ships and keeps SignData" \
    "$([ ! -e "$inst/old.dll" ] && ! grep -q old.dll "$inst/SignPadTest.files" && [ -f "$inst/SignData/서명이미지.bmp" ]; echo $?)"
uninstall "$inst"
left=$(cd "$inst" && find . -type f | sort | tr '\n' ' ')
expect "the uninstaller removes what it installed, the stand-in too, and leaves SignData" \
    "$([ "$left" = "./SignData/서명이미지.bmp " ]; echo $?)"
expect "the shortcut is removed" "$([ ! -e "$menu" ]; echo $?)"

# 2. Installed twice, uninstalled: nothing of ours, not even the folder.
install "$setup" 'C:\Twice' && install "$setup" 'C:\Twice'
expect "a second install over the first succeeds" "$?"
uninstall "$drive_c/Twice"
expect "... and the uninstaller leaves nothing, the folder neither" "$([ ! -e "$drive_c/Twice" ]; echo $?)"

# 3. Another program's files under the installer's names: the install stops
# before it writes anything.
n=0
while read -r name; do
    [ "$name" = SignPadTest.files ] || [ "$name" = uninstall.exe ] || [ -f "$folder/${name//\\//}" ] || continue
    n=$((n + 1))
    other=$drive_c/Other$n
    mkdir -p "$other/platforms"
    printf 'another program' > "$other/${name//\\//}"
    printf '[till]\nport=3\n' > "$other/settings.ini"
    before=$(snapshot "$other")
    install "$setup" "C:\\Other$n"
    rc=$?
    expect "another program's $name stops the install (status 2), nothing written" \
        "$([ $rc = 2 ] && [ "$(snapshot "$other")" = "$before" ] && [ ! -e "$menu" ]; echo $?)"
done <<EOF
libstdc++-6.dll
Qt6Core.dll
platforms\\qwindows.dll
uninstall.exe
SignPadTest.files
EOF
expect "the refusal was tried for each name the folder has" "$([ $n -ge 4 ]; echo $?)"

# 4. After an install, another program puts its own DLLs over ours and a
# settings file beside them, the vendor's zelkpos.dll replaces the stand-in,
# and the list is tampered with to name files outside the folder.
shared=$drive_c/Shared
install "$setup" 'C:\Shared' || give_up "the install beside other programs"
printf 'another libstdc++' > "$shared/libstdc++-6.dll"
printf 'another Qt' > "$shared/Qt6Core.dll"
printf '[till]\nport=3\n' > "$shared/settings.ini"
printf 'MZ vendor dll' > "$shared/zelkpos.dll"
printf 'not ours' > "$drive_c/outside.txt"
printf '%s\t..\\outside.txt\n%s\tC:\\outside.txt\n' "$(fingerprint "$drive_c/outside.txt")" "$(fingerprint "$drive_c/outside.txt")" \
    >> "$shared/SignPadTest.files"
uninstall "$shared"
expect "the uninstaller leaves other programs' files, settings and the vendor's DLL, and the folder" \
    "$([ "$(cd "$shared" && find . -type f | sort | tr '\n' ' ')" = "./Qt6Core.dll ./libstdc++-6.dll ./settings.ini ./zelkpos.dll " ] &&
       [ "$(cat "$shared/libstdc++-6.dll")" = "another libstdc++" ] && [ "$(cat "$shared/zelkpos.dll")" = "MZ vendor dll" ]; echo $?)"
expect "... and nothing outside the folder that a tampered list names" "$([ -f "$drive_c/outside.txt" ]; echo $?)"

# 5. The vendor's zelkpos.dll is already in the folder.
vendor=$drive_c/Vendor
mkdir -p "$vendor"
printf 'MZ vendor dll' > "$vendor/zelkpos.dll"
cp "$vendor/zelkpos.dll" "$work/vendor.dll"
install "$setup" 'C:\Vendor'
expect "the install keeps the vendor's zelkpos.dll" "$([ $? = 0 ] && cmp -s "$vendor/zelkpos.dll" "$work/vendor.dll"; echo $?)"
expect "... and installs the program beside it" "$([ -f "$vendor/SignPadTest.exe" ]; echo $?)"
install "$setup" 'C:\Vendor'
expect "... an upgrade keeps it too" "$([ $? = 0 ] && cmp -s "$vendor/zelkpos.dll" "$work/vendor.dll"; echo $?)"
uninstall "$vendor"
expect "the uninstaller leaves the vendor's zelkpos.dll alone" \
    "$([ "$(cd "$vendor" && find . -type f)" = "./zelkpos.dll" ] && cmp -s "$vendor/zelkpos.dll" "$work/vendor.dll"; echo $?)"
report
