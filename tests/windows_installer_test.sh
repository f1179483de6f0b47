#!/usr/bin/env bash
# The till's installer, made from the deployed folder, for ARCH (x86_64 or
# i686).
# Always: it holds exactly the files of the folder (compared by path, and an
# empty folder fails); every program and DLL, the uninstaller, the probe and
# the installer carry the build's version resource, stored as Korean as its
# translation says; SignPadTest.exe and the installer carry our icon with
# its 256-pixel image; a version other than the build's is refused; signed
# with a certificate made here (PKCS#12 and
# password file, or key and certificate), every program, DLL and the
# installer verify, and the password is on no command line and in no
# output; with no certificate set nothing is signed.
# MODE run (wine can run ARCH's programs): the signed installer's install,
# its Apps entry and its window, its pages in Korean (read by WINDOW_TEXTS)
# with the space it takes and the folder it proposes, the uninstall that
# waits as the docs show it, then one table of a till's conditions, each
# row with the status and the folder, its list and the Apps entry
# afterwards (for the rows of the till's zelkpos.dll, the doctor's verdict
# beside the installer's), and after every row a clean install into the
# same folder and its uninstall; then the refusals as the dialogue shows
# them. The Apps entry's uninstall commands are run as a deployment tool
# runs them (cmd /c, and CreateProcess by RUN_COMMAND_LINE). MODE contents
# (a build wine cannot run): the rest.
# usage: windows_installer_test.sh FOLDER VERSION ARCH OUTDIR run|contents WINDOW_TEXTS RUN_COMMAND_LINE
set -u
folder=$1 version=$2 arch=$3 outdir=$4 mode=$5 window_texts=${6:-} run_command_line=${7:-}
setup_dir=$folder/../setup
if [ "$arch" = x86_64 ]; then other_arch=i686; else other_arch=x86_64; fi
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

# Every path the installer holds, but the uninstaller it makes and its
# plugins: exactly the folder's files.
shipped=$(cd "$folder" && find . -type f | sed 's#^\./##' | LC_ALL=C sort)
held=$(7z l -ba -slt "$setup" 2>/dev/null | sed -n 's/^Path = //p' | grep -v -e '^\$PLUGINSDIR/' -e '^uninstall\.exe$' -e '^\$PROGRAMFILES[0-9]*/SignPadTest/SignPadTest-uninstall\.exe\.new$' | LC_ALL=C sort)
expect "the installer holds exactly the folder's files, by path" \
    "$([ -n "$shipped" ] && [ -f "$folder/signpad.exe" ] && [ "$held" = "$shipped" ]; echo $?)"
[ "$held" = "$shipped" ] || diff <(echo "$shipped") <(echo "$held")
expect "with no certificate set, nothing is signed" \
    "$(! osslsigncode verify -in "$setup" >/dev/null 2>&1; echo $?)"

# The version resource, as Explorer's Details and an inventory read it.
version_fields() { # FILE: "NAME=VALUE", a line each
    7z x -so -tPE "$1" '-ir!*version.txt' 2>/dev/null | iconv -f UTF-16LE -t UTF-8 | tr -d '\r' |
        sed -n 's/^ *VALUE "\([A-Za-z]*\)", *"\(.*\)" *$/\1=\2/p'
}
company=$(sed -n 's/^!define COMPANY_TEXT "\(.*\)"$/\1/p' "$setup_dir/product.nsh" | sed 's/\$\\"/"/g')
7z x -o"$work/contents" "$setup" >/dev/null 2>&1 || give_up "7z unpacks the installer"
mapfile -t pe_files < <(find "$folder" "$work/contents/uninstall.exe" "$work/contents/\$PLUGINSDIR/zelkpos-probe.exe" \
                             -type f \( -iname '*.exe' -o -iname '*.dll' \) | LC_ALL=C sort)
unversioned=0
for f in "${pe_files[@]}" "$setup"; do
    fields=$(version_fields "$f")
    for want in "FileVersion=$version" "ProductVersion=$version" "CompanyName=$company" "ProductName=SignPadTest"; do
        grep -qxF "$want" <<<"$fields" || { echo "$(basename "$f"): no $want"; unversioned=1; }
    done
    grep -q '^FileDescription=.' <<<"$fields" || { echo "$(basename "$f"): no FileDescription"; unversioned=1; }
done
expect "every program and DLL, the uninstaller, the probe and the installer (${#pe_files[@]} + 1) carry the build's version, company and product" \
    "$([ -n "$company" ] && [ ${#pe_files[@]} -ge 6 ] && [ $unversioned = 0 ]; echo $?)"
expect "SignPadTest.exe has its icon" "$(7z l -tPE "$folder/SignPadTest.exe" 2>/dev/null | grep -q '\.rsrc/.*ICON/'; echo $?)"
# The version resource is stored under the language its translation names
# (Korean, 0x0412: LANGUAGE 18, 1), as Explorer looks it up.
version_language() { # FILE: the LANGUAGE line before its VERSIONINFO
    "$arch-w64-mingw32-windres" -i "$1" -O rc 2>/dev/null | awk '/^LANGUAGE/ { l = $0 } /VERSIONINFO/ { print l; exit }'
}
not_korean=0
for f in "${pe_files[@]}" "$setup"; do
    [ "$(version_language "$f")" = "LANGUAGE 18, 1" ] || { echo "$(basename "$f"): version resource in $(version_language "$f")"; not_korean=1; }
done
expect "every version resource is stored as Korean (0x0412), as its translation says" "$not_korean"
# The program's icon, with its 256-pixel image, is the installer's too.
ico_png() { tail -c +$(($(LC_ALL=C grep -obUaP '\x89PNG' "$1" | head -1 | cut -d: -f1) + 1)) "$1"; }
icon_png=$work/icon-256.png
ico_png "$here/../src/app/win32/SignPadTest.ico" > "$icon_png"
has_icon() { # FILE: its icons hold the 256-pixel image of ours
    rm -rf "$work/icons" && 7z x -o"$work/icons" -tPE "$1" '-ir!*ICON*' >/dev/null 2>&1 &&
        find "$work/icons" -type f -exec cmp -s "$icon_png" {} \; -print | grep -q .
}
expect "the icon has a 256-pixel image" "$([ "$(identify -format '%wx%h' "$icon_png" 2>/dev/null)" = 256x256 ]; echo $?)"
expect "SignPadTest.exe and the installer carry it" "$(has_icon "$folder/SignPadTest.exe" && has_icon "$setup"; echo $?)"
# The installer's version is the build's: another label is refused.
out=$(bash "$scripts/windows-installer.sh" "$folder" "$version.1" "$arch" "$work/relabelled" 2>&1)
expect "a version other than the build's is refused, no installer made" \
    "$([ $? = 2 ] && [ -z "$(ls -A "$work/relabelled" 2>/dev/null)" ] && grep -qF "the build's version is $version" <<<"$out"; echo $?)"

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
# The rows' read-only folders are made writable again before all goes.
read_only_folders=()
cleanup() { for d in "${read_only_folders[@]}"; do dir=$d writable 2>/dev/null; done
            wineserver -k 2>/dev/null; stop_xvfb; rm -rf "$work"; }
start_xvfb || exit 1
wineboot -i >/dev/null 2>&1 || give_up "wine starts"
drive_c=$WINEPREFIX/drive_c
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/SignPadTest"
# A server of its own that outlives each program: the full-disk row limits
# the installer's file sizes, and the server must not inherit that.
wineserver -p

fingerprint() { # FILE: "CRC SIZE" as the installer's list has it
    printf '%s %s' "$(gzip -c "$1" | tail -c8 | od -An -tx4 -N4 | tr -d ' ' | tr a-f A-F)" "$(stat -c %s "$1")"
}
apps_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\SignPadTest'
entry_value() { # NAME [ARCH]: a value of the Apps entry in ARCH's registry view, "" when there is none
    wine_for "${2:-$arch}" reg query "$apps_key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
entry() { # the folder of the Apps entry, "" when there is none
    entry_value InstallLocation
}
snapshot() { # DIR: every file and folder in it, each file with its content's digest
    [ -e "$1" ] || { echo "(no folder)"; return; }
    [ -d "$1" ] || { echo "(a file)"; return; }
    (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | while IFS= read -r p; do
        if [ -f "$p" ]; then echo "$p $(md5sum < "$p" | cut -c1-32)"; else echo "$p/"; fi
    done)
}
# The Apps entry's uninstaller, kept in the programs' Program Files.
if [ "$arch" = i686 ] && [ -d "$drive_c/windows/syswow64" ]; then kept="$drive_c/Program Files (x86)/SignPadTest"
else kept="$drive_c/Program Files/SignPadTest"; fi
state() { snapshot "$1"; echo "Apps entry: $(entry)"; [ -e "$menu" ] && echo "shortcuts"; echo "kept: $(snapshot "$kept")"; }

# 1. A clean install by the signed installer, its list, its window.
inst=$drive_c/Till/SignPadTest
wine "$signed" /S '/D=C:\Till\SignPadTest' >/dev/null 2>&1
expect "the silent install succeeds and puts the program in the chosen folder" \
    "$([ $? = 0 ] && [ -f "$inst/SignPadTest.exe" ] && [ -f "$inst/signpad.exe" ] && [ -f "$inst/uninstall.exe" ]; echo $?)"
expect "the stand-in zelkpos.dll is installed where none was" "$(cmp -s "$inst/zelkpos.dll" "$work/signed/contents/zelkpos.dll"; echo $?)"
expect "a Start-menu shortcut is made" "$([ -f "$menu/SignPadTest.lnk" ]; echo $?)"
unsigned=0
while read -r f; do verifies "$inst/$f" || { echo "installed, not signed: $f"; unsigned=1; }; done \
    < <(cd "$inst" && find . -type f \( -iname '*.exe' -o -iname '*.dll' \))
expect "every installed program and DLL verifies, the uninstaller too" "$unsigned"
# What a deployment tool reads of the Apps entry.
kb=$(( ($(find "$inst" -type f ! -name SignPadTest.files -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }') + 1023) / 1024 ))
expect "the Apps entry names the publisher, the version, the size installed and the icon" \
    "$([ "$(entry_value Publisher)" = "$company" ] && [ "$(entry_value DisplayVersion)" = "$version" ] &&
       [ "$(($(entry_value EstimatedSize)))" = "$kb" ] &&
       [ "$(entry_value DisplayIcon)" = 'C:\Till\SignPadTest\SignPadTest.exe,0' ]; echo $?)"
# The dialogue of an upgrade: in Korean, proposing the folder the program is
# in, with the space the files take.
( exec wine "$signed" ) >/dev/null 2>&1 &
if wait_for_window "SignPadTest $version 설치"; then
    sleep 1
    page=$(wine "$window_texts" "SignPadTest $version 설치" 2>/dev/null | tr -d '\r')
else
    page=""
fi
folder_kb=$(( ($(find "$folder" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }') + 1023) / 1024 ))
expect "the installer's pages are in Korean" "$(grep -q '^SignPadTest '"$version"' 설치: 폴더 지정$' <<<"$page" && grep -qx '찾아보기...' <<<"$page"; echo $?)"
expect "its folder page proposes the folder the program is in" "$(grep -qxF 'C:\Till\SignPadTest' <<<"$page"; echo $?)"
# (to a tenth of a MB, cut or rounded), of the files as this installer
# packs them: the signed ones it installed ($kb, as the Apps entry says),
# which the unsigned folder's size may round apart from.
shown_mb() { echo "$(($1 / 1024)).$(($1 * 10 / 1024 % 10))|$(awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }')"; }
expect "its folder page shows the space the files take ($kb KB)" \
    "$(grep -qxE "필요한 디스크 공간: ($(shown_mb "$kb")|$(shown_mb "$folder_kb")) MB" <<<"$page"; echo $?)"
# (what it showed instead, when it differs)
[ -n "$page" ] && ! grep -qxE "필요한 디스크 공간: ($(shown_mb "$kb")|$(shown_mb "$folder_kb")) MB" <<<"$page" &&
    grep '^필요한 디스크 공간: ' <<<"$page"
[ -n "$page" ] || echo "the installer's dialogue was not found"
wineserver -k 2>/dev/null; wineserver -w; wineserver -p
if [ -f "$inst/SignPadTest.exe" ] && x86_64-w64-mingw32-objdump -p "$inst/SignPadTest.exe" | grep -q 'Subsystem.*Windows GUI'; then
    ( cd "$inst" && exec wine "$inst/SignPadTest.exe" ) >/dev/null 2>&1 &
    wait_for_window "ZELK 사인패드 테스트 프로그램"
    expect "the installed window starts" "$?"
    wineserver -k 2>/dev/null; wineserver -p
else
    echo "skipped: SignPadTest.exe of this folder is no window program"
fi

# The uninstall that waits for its real status, as docs/install-till.md
# shows it: its command file is taken from there word for word.
sed -n '/^    @echo off$/,/^    exit \/b %status%$/s/^    //p' "$here/../docs/install-till.md" > "$drive_c/uninstall-signpadtest.cmd"
expect "docs/install-till.md shows the uninstall that waits" \
    "$(grep -q '_?=' "$drive_c/uninstall-signpadtest.cmd" && grep -q '^exit /b %status%$' "$drive_c/uninstall-signpadtest.cmd"; echo $?)"
uninstall() { # WINDOWS_FOLDER: the uninstaller's status
    wine_for "$arch" cmd /c 'C:\uninstall-signpadtest.cmd' "$1" >/dev/null 2>&1
}
uninstall 'C:\Till\SignPadTest'
expect "the uninstall that waits returns 0 with the folder gone" "$([ $? = 0 ] && [ ! -e "$inst" ] && [ ! -e "$menu" ] && [ -z "$(entry)" ]; echo $?)"

# 2. One table of a till's conditions. The installer of these rows is made
# from the folder with one file in a folder of its own, so that the
# folders on the way are tried too.
rows_folder=$work/rows-folder
cp -a "$folder" "$rows_folder" && mkdir -p "$rows_folder/notes" && printf 'notes\r\n' > "$rows_folder/notes/readme.txt"
rows=$(bash "$scripts/windows-installer.sh" "$rows_folder" "$version" "$arch" "$work/rows" "$setup_dir" 2>/dev/null) \
    || give_up "the installer of the rows is built"
# The same, as a later version's build would pack it.
cp -a "$setup_dir" "$work/setup-newer" &&
    sed -i 's/^!define VERSION ".*"$/!define VERSION "99.0"/; s/^!define FILE_VERSION ".*"$/!define FILE_VERSION "99.0.0.0"/' "$work/setup-newer/product.nsh"
newer=$(bash "$scripts/windows-installer.sh" "$rows_folder" 99.0 "$arch" "$work/newer" "$work/setup-newer" 2>/dev/null) \
    || give_up "the installer of a later version is built"
mapfile -t shipped_names < <(cd "$rows_folder" && find . -type f ! -name zelkpos.dll | sed 's#^\./##' | LC_ALL=C sort)

install_at() { wine "$rows" /S "/D=$win" >/dev/null 2>&1; }
# The list as a whole install leaves it: every file of ours, each with its
# CRC-32 and size, between the header and the end line; the files as
# shipped, the Apps entry and the shortcut this folder's.
installed() {
    local f listed expected
    [ "$(entry)" = "$win" ] && [ -f "$menu/SignPadTest.lnk" ] && [ -f "$dir/SignPadTest.files" ] || return 1
    cmp -s "$kept/SignPadTest-uninstall.exe" "$dir/uninstall.exe" || return 1
    for f in "${shipped_names[@]}"; do cmp -s "$rows_folder/$f" "$dir/$f" || return 1; done
    [ "$(tr -d '\r' < "$dir/SignPadTest.files" | sed -n '1p;$p' | tr '\n' '|')" = "SignPadTest installed files 2|end of list|" ] || return 1
    expected=$( { printf '%s\n' "${shipped_names[@]//\//\\}" uninstall.exe
                  cmp -s "$rows_folder/zelkpos.dll" "$dir/zelkpos.dll" && echo zelkpos.dll; } | LC_ALL=C sort)
    listed=$(tr -d '\r' < "$dir/SignPadTest.files" | sed '1d;$d' | cut -f2 | LC_ALL=C sort)
    [ "$listed" = "$expected" ] || return 1
    while IFS=$'\t' read -r fp f; do
        [ "$(fingerprint "$dir/${f//\\//}")" = "$fp" ] || return 1
    done < <(tr -d '\r' < "$dir/SignPadTest.files" | sed '1d;$d')
}
# Nothing of ours left: none of its files (a zelkpos.dll only when not the
# stand-in), no list, no Apps entry or shortcut; the folder only when
# something else is in it.
ours_gone() {
    local f
    for f in "${shipped_names[@]}" uninstall.exe SignPadTest.files; do [ ! -e "$dir/$f" ] || return 1; done
    ! cmp -s "$rows_folder/zelkpos.dll" "$dir/zelkpos.dll" && [ -z "$(entry)" ] && [ ! -e "$menu" ] && [ ! -e "$kept" ] &&
        { [ ! -e "$dir" ] || [ -n "$(ls -A "$dir")" ]; }
}
same() {
    local now
    now=$(state "$dir")
    [ "$now" = "$before" ] || { diff <(echo "$before") <(echo "$now"); return 1; }
}
left() { # FILE...: exactly these are in the folder; no list, Apps entry or shortcut
    [ "$(cd "$dir" && find . -type f | sed 's#^\./##' | LC_ALL=C sort | tr '\n' ' ')" = "$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')" ] &&
        [ ! -e "$dir/SignPadTest.files" ] && [ -z "$(entry)" ] && [ ! -e "$menu" ]
}

# As if an earlier version had put another signpad.exe and a file this one
# no longer ships; SignData holds a signature.
earlier() { # [1: the earlier installers' list, without its end line]
    install_at || return 1
    printf 'older' >> "$dir/signpad.exe"
    printf 'MZ older plugin' > "$dir/old.dll"
    mkdir -p "$dir/SignData" && echo picture > "$dir/SignData/서명이미지.bmp"
    { if [ "${1:-2}" = 1 ]; then echo "SignPadTest installed files 1"; else echo "SignPadTest installed files 2"; fi
      tr -d '\r' < "$dir/SignPadTest.files" | sed '1d;$d' | grep -v $'\tsignpad.exe$'
      printf '%s\tsignpad.exe\n%s\told.dll\n' "$(fingerprint "$dir/signpad.exe")" "$(fingerprint "$dir/old.dll")"
      [ "${1:-2}" = 1 ] || echo "end of list"
    } | sed 's/$/\r/' > "$work/list" && mv "$work/list" "$dir/SignPadTest.files"
}
upgraded() { [ ! -e "$dir/old.dll" ] && [ -f "$dir/SignData/서명이미지.bmp" ]; }
# The Apps entry as the previous release left it: its uninstall commands
# name the uninstall.exe in the folder, and no copy is kept outside it.
previous_entry() {
    wine_for "$arch" reg add "$apps_key" /v UninstallString /d "\"$win\\uninstall.exe\"" /f >/dev/null 2>&1 &&
        wine_for "$arch" reg add "$apps_key" /v QuietUninstallString /f >/dev/null 2>&1 \
            /d "cmd.exe /d /c copy /y \"$win\\uninstall.exe\" \"%TEMP%\\SignPadTest-uninstall.exe\" >nul && \"%TEMP%\\SignPadTest-uninstall.exe\" /S _?=$win" &&
        rm -rf "$kept"
}
# A program of ours running with files of the folder loaded: signpad.exe
# waiting on the stand-in's slow pad, or a program elsewhere that loaded
# the folder's zelkpos.dll (from its working directory).
hold() { # PROGRAM (a Windows path): started in the folder, until the server ends
    (cd "$dir" && ZELKPOS_PAD=auto ZELKPOS_DELAY_MS=600000 exec wine "$1" init) </dev/null >/dev/null 2>&1 &
    for _ in $(seq 100); do
        ps -eo args | grep -qiF "$1 init" && { sleep 1; return 0; }
        sleep 0.1
    done
    return 1
}
hold_program() { hold "$win\\signpad.exe"; }
hold_dll() { mkdir -p "$drive_c/Holder" && cp "$rows_folder/signpad.exe" "$drive_c/Holder/holder.exe" && hold 'C:\Holder\holder.exe'; }
stop_programs() { wineserver -k; wineserver -w; wineserver -p; }
# A folder nobody may write to: immutable for root, without write
# permission for anyone else.
read_only() { # the folder and every folder in it
    mkdir -p "$dir" && read_only_folders+=("$dir")
    if [ "$(id -u)" = 0 ]; then find "$dir" -type d -exec chattr +i {} +; else find "$dir" -type d -exec chmod a-w {} +; fi
}
writable() { if [ "$(id -u)" = 0 ]; then find "$dir" -type d -exec chattr -i {} +; else find "$dir" -type d -exec chmod u+w {} +; fi; }
# A disk that fills up while the installer writes: no file of it may grow
# past half the largest file shipped.
install_on_full_disk() {
    local largest
    largest=$(cd "$rows_folder" && find . -type f -printf '%s\n' | sort -n | tail -1)
    ( trap '' XFSZ; ulimit -f $((largest / 2048)); exec wine "$rows" /S "/D=$win" ) >/dev/null 2>&1
}
damage() { # KIND: the list as Notepad, a power cut or a hand left it
    local list=$dir/SignPadTest.files size
    size=$(stat -c %s "$list")
    case $1 in
    bom) { printf '\xef\xbb\xbf'; cat "$list"; } > "$work/list" && mv "$work/list" "$list" ;;
    header) sed -i 1d "$list" ;;
    cut) truncate -s $((size * 2 / 3)) "$list" ;;
    end) sed -i '$d' "$list" ;;
    after) printf '00000000 1\tmore.dll\r\n' >> "$list" ;;
    empty) : > "$list" ;;
    esac
}
foreign() { # NAME: another program's file under it
    mkdir -p "$(dirname "$dir/$1")" && printf 'another program' > "$dir/$1" && printf '[till]\nport=3\n' > "$dir/settings.ini"
}
remove_foreign() { rm -rf "${dir:?}/$1" "$dir/settings.ini"; }
# After the install, another program puts its file over one of ours and a
# settings file beside them, and the vendor's zelkpos.dll replaces the
# stand-in.
others_after() {
    install_at || return 1
    printf 'another program' > "$dir/${shipped_names[0]}"
    printf '[till]\nport=3\n' > "$dir/settings.ini"
    cp "$rows_folder/zelkpos.dll" "$dir/zelkpos.dll" && printf 'vendor' >> "$dir/zelkpos.dll"
}
# The list tampered with to name files outside the folder, with their
# fingerprints, before its end line.
outside_listed() {
    install_at || return 1
    printf 'not ours' > "$drive_c/outside.txt"
    sed -i '$d' "$dir/SignPadTest.files"
    printf '%s\t..\\..\\outside.txt\r\n%s\tC:\\outside.txt\r\nend of list\r\n' \
        "$(fingerprint "$drive_c/outside.txt")" "$(fingerprint "$drive_c/outside.txt")" >> "$dir/SignPadTest.files"
}
# The uninstaller run in place cannot remove itself: it alone stays, listed,
# with the Apps entry.
only_uninstaller_kept() {
    [ "$(cd "$dir" && find . -type f | LC_ALL=C sort | tr '\n' ' ')" = "./SignPadTest.files ./uninstall.exe " ] &&
        [ "$(tr -d '\r' < "$dir/SignPadTest.files" | sed 1d | cut -f2 | tr '\n' ' ')" = "uninstall.exe end of list " ] &&
        [ "$(entry)" = "$win" ]
}
# A vendor's zelkpos.dll that loads, of the programs' architecture (the
# stand-in with bytes of its own after it), in FOLDER.
own_dll() { mkdir -p "$1" && cp "$rows_folder/zelkpos.dll" "$1/zelkpos.dll" && printf 'vendor' >> "$1/zelkpos.dll" && cp "$1/zelkpos.dll" "$work/vendor.dll"; }
vendor_dll_kept() { cmp -s "$dir/zelkpos.dll" "$work/vendor.dll"; }
# One of the other architecture: the stand-in with the other machine in its
# header, which is all a loader reads before it passes a DLL by.
other_dll() { # FOLDER
    local pe
    mkdir -p "$1" && cp "$rows_folder/zelkpos.dll" "$1/zelkpos.dll" || return 1
    pe=$(od -An -tu4 -j60 -N4 "$1/zelkpos.dll" | tr -d ' ')
    if [ "$arch" = x86_64 ]; then printf '\x4c\x01'; else printf '\x64\x86'; fi |
        dd of="$1/zelkpos.dll" bs=1 seek=$((pe + 4)) conv=notrunc 2>/dev/null
    [ "$(pe_arch "$1/zelkpos.dll")" = "$other_arch" ]
}
# The system folders as each architecture's programs see them: on 64-bit
# Windows System32 is the 64-bit one, SysWOW64 the 32-bit one.
if [ -d "$drive_c/windows/syswow64" ]; then
    if [ "$arch" = x86_64 ]; then own_system=$drive_c/windows/system32 other_system=$drive_c/windows/syswow64
    else own_system=$drive_c/windows/syswow64 other_system=$drive_c/windows/system32; fi
else
    own_system=$drive_c/windows/system32 other_system=""
fi
# The zelkpos.dll files a till may hold that are no DLL the programs load,
# each from this architecture's stand-in or made here: a PE file with
# another machine in its header, a 16-bit (NE) file, an IL-only .NET
# assembly (a PE32 DLL for x86 whose CLR header says IL only, and no
# exports).
patched_machine() { # FILE MACHINE(4 hex digits, little-endian bytes written)
    local pe
    pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    printf "\\x${2:2:2}\\x${2:0:2}" | dd of="$1" bs=1 seek=$((pe + 4)) conv=notrunc 2>/dev/null
}
x64_program() { # FOLDER: a 64-bit program named zelkpos.dll
    mkdir -p "$1" && cp "$rows_folder/signpad.exe" "$1/zelkpos.dll" && patched_machine "$1/zelkpos.dll" 8664
}
arm64_dll() { mkdir -p "$1" && cp "$rows_folder/zelkpos.dll" "$1/zelkpos.dll" && patched_machine "$1/zelkpos.dll" aa64; }
ne_file() { mkdir -p "$1" && { printf 'MZ'; head -c 58 /dev/zero; printf '\x40\x00\x00\x00NE\x05\x0a'; head -c 60 /dev/zero; } > "$1/zelkpos.dll"; }
dotnet_dll() { mkdir -p "$1" && python3 - "$1/zelkpos.dll" <<'PY'
import struct, sys
b = bytearray(0x400)
b[0:2] = b'MZ'; struct.pack_into('<I', b, 0x3C, 0x40); b[0x40:0x44] = b'PE\0\0'
struct.pack_into('<HHIIIHH', b, 0x44, 0x14C, 1, 0, 0, 0, 0xE0, 0x2102)
struct.pack_into('<H', b, 0x58, 0x10B)                 # PE32
struct.pack_into('<I', b, 0x58 + 92, 16)               # data directories
struct.pack_into('<II', b, 0x58 + 96 + 8 * 14, 0x1000, 72)  # the CLR header
s = 0x58 + 0xE0
b[s:s + 8] = b'.text\0\0\0'
struct.pack_into('<IIII', b, s + 8, 0x200, 0x1000, 0x200, 0x200)
struct.pack_into('<I', b, s + 36, 0x60000020)
struct.pack_into('<IHHII', b, 0x200, 72, 2, 5, 0, 0)
struct.pack_into('<I', b, 0x200 + 16, 1)               # COMIMAGE_FLAGS_ILONLY
open(sys.argv[1], 'wb').write(b)
PY
}
# A zelkpos.dll held open by another program that shares nothing, as a POS
# program may hold it, until the wine server ends.
file_locker=$folder/../../bin/file_locker.exe
held_dll() {
    own_dll "$dir" || return 1
    rm -f "$work/held" "$work/hold"
    mkfifo "$work/hold" && exec {hold_fd}<>"$work/hold"
    (cd "$dir" && exec wine "$file_locker" zelkpos.dll <"$work/hold" >"$work/held" 2>/dev/null) &
    for _ in $(seq 100); do grep -q locked "$work/held" 2>/dev/null && return 0; sleep 0.1; done
    return 1
}
# The doctor of this architecture beside the programs in the row's folder
# gives the installer's answer about FOLDER's zelkpos.dll: "uses" (its
# stage 1 holds and the file it names as used is that one) or "refuses" (it
# fails, naming that file). Its programs are there only while it runs.
doctor_agrees() { # uses|refuses FOLDER (a Windows path)
    local out rc added=()
    mkdir -p "$dir" || return 1
    for f in signpad.exe signpad-doctor.exe; do
        [ -e "$dir/$f" ] || { cp "$rows_folder/$f" "$dir/$f" && added+=("$dir/$f"); }
    done
    out=$(cd "$dir" && timeout 120 wine ./signpad-doctor.exe --json 2>/dev/null)
    rc=$?
    rm -f "${added[@]}"
    python3 - "$1" "$2\\zelkpos.dll" "$rc" "$out" <<'PY'
import json, sys
want, path, rc, text = sys.argv[1], sys.argv[2].lower(), int(sys.argv[3]), sys.argv[4]
try:
    report = json.loads(text)
except ValueError:
    print("the doctor's report is no JSON (status %d)" % rc); sys.exit(1)
used = [c["path"].lower() for c in report["candidates"] if c["used"]]
stage1 = [c for c in report["checks"] if c["stage"] == 1 and c["verdict"] == "fail"]
named = path in text.lower().replace("\\\\", "\\")
ok = (used == [path] and not stage1) if want == "uses" else (rc != 0 and stage1 and named)
if not ok:
    print("the doctor does not agree (%s %s): status %d, used %s, stage 1 failing %s" % (want, path, rc, used, [c["text"] for c in stage1]))
sys.exit(0 if ok else 1)
PY
}
# The refusal as the dialogue shows it: the installer run with its pages,
# "설치" pressed on the folder page, and the text of the box that stops it.
refusal_shown() { # WINDOWS_FOLDER: the box's text, a line each; the installer is ended after
    local text=""
    ( exec wine "$rows" "/D=$1" ) >/dev/null 2>&1 &
    if wait_for_window "SignPadTest $version 설치"; then
        sleep 1
        wine "$window_texts" "SignPadTest $version 설치" 설치 >/dev/null 2>&1
        for _ in $(seq 50); do
            text=$(wine "$window_texts" "SignPadTest $version 설치" 2>/dev/null | tr -d '\r')
            grep -qx '확인' <<<"$text" && break
            sleep 0.2
        done
    fi
    wineserver -k 2>/dev/null; wineserver -w; wineserver -p
    printf '%s\n' "$text"
}
if [ "$own_system" = "$drive_c/windows/syswow64" ]; then own_system_win='C:\windows\syswow64'; else own_system_win='C:\windows\system32'; fi
# An install of the other architecture, as its Apps entry in its registry view.
other_install() { wine_for "$other_arch" reg add "$apps_key" /v InstallLocation /d 'C:\Other\SignPadTest' /f >/dev/null 2>&1; }
no_other_install() { wine_for "$other_arch" reg delete "$apps_key" /f >/dev/null 2>&1; }
# The Apps entry's QuietUninstallString, run as a deployment tool runs it,
# with its status: cmd /c "<string>" (the default), or the string itself
# handed to CreateProcess (direct).
quiet_uninstall() { # [cmd|direct]
    local quiet
    local tries=0
    quiet=$(entry_value QuietUninstallString)
    # Once seen missing right after a whole install (status 99): the entry
    # is read again for a few seconds, and what the registry then holds is
    # shown if it stays missing.
    while [ -z "$quiet" ] && [ $tries -lt 10 ]; do
        sleep 0.5; tries=$((tries + 1)); quiet=$(entry_value QuietUninstallString)
    done
    if [ -z "$quiet" ]; then
        echo "QuietUninstallString missing; the Apps entry now:"
        wine_for "$arch" reg query "$apps_key" 2>&1 | tr -d '\r'
        return 99
    fi
    [ $tries = 0 ] || echo "QuietUninstallString seen only after $tries more reads"
    run_line "$([ "${1:-cmd}" = direct ] && printf '%s' "$quiet" || printf 'cmd /c "%s"' "$quiet")"
}
# The install with its command line as written: /D= unquoted, even with spaces.
install_line() { run_line "\"Z:${rows//\//\\}\" /S /D=$win"; }
# run_line LINE: LINE handed to CreateProcess as it stands, its status.
run_line() {
    printf '%s' "$1" > "$drive_c/command-line.txt"
    wine_for "$arch" "$run_command_line" 'C:\command-line.txt' >/dev/null 2>&1
}
# Two silent installs started at once into one folder, some rounds: each
# must end 0 (the second waits for the first) with one whole install.
two_at_once() {
    local round a b
    for round in 1 2 3 4; do
        wine "$rows" /S "/D=$win" >/dev/null 2>&1 & a=$!
        wine "$rows" /S "/D=$win" >/dev/null 2>&1 & b=$!
        wait $a || { echo "round $round: the first ended $?"; return 1; }
        wait $b || { echo "round $round: the second ended $?"; return 1; }
        installed || { echo "round $round: no whole install"; return 1; }
    done
}
# A first install into folders that are not there yet, on a disk that fills
# up: none of them may stay behind.
first_install_on_full_disk() {
    local largest
    largest=$(cd "$rows_folder" && find . -type f -printf '%s\n' | sort -n | tail -1)
    ( trap '' XFSZ; ulimit -f $((largest / 2048)); exec wine "$rows" /S "/D=$win\Till\SignPadTest" ) >/dev/null 2>&1
}

# Folder names cmd reads specially (& ^ %...%), and spaces and brackets as
# in Program Files (x86): each is installed into under the row's folder and
# uninstalled through the Apps entry, both as cmd /c runs it and as
# CreateProcess does, and nothing of ours may stay.
special_folders() {
    local name mode win dir
    for name in 'A&B\SPT' 'A^B' '%TEMP%' '%windir%' 'Till (x86)\S P T'; do
        for mode in cmd direct; do
            win="C:\\Rows\\$n\\$name" dir=$drive_c/Rows/$n/${name//\\//}
            install_line && installed || { echo "$name: no whole install"; return 1; }
            quiet_uninstall $mode || { echo "$name: the quiet uninstall ($mode) ended $?"; return 1; }
            ours_gone || { echo "$name: something of ours stayed ($mode)"; return 1; }
        done
    done
}
# A copy left in C:\Rows\N\A by an earlier install (its Apps entry gone
# since), another installed in A&B: uninstalling A&B, through the Apps
# entry (MODE quiet) or the command file given that folder in quotes
# (MODE file), leaves A whole.
beside_a() { # MODE
    local a_dir=$drive_c/Rows/$n/A a_before win dir
    win="C:\\Rows\\$n\\A" dir=$a_dir
    install_at || return 1
    wine_for "$arch" reg delete "$apps_key" /f >/dev/null 2>&1
    a_before=$(snapshot "$a_dir")
    win="C:\\Rows\\$n\\A&B" dir=$drive_c/Rows/$n/A\&B
    install_at && installed || { echo "no whole install in A&B"; return 1; }
    if [ "$1" = quiet ]; then quiet_uninstall; else run_line "cmd /d /c C:\\uninstall-signpadtest.cmd \"$win\""; fi
    local rc=$?
    [ "$(snapshot "$a_dir")" = "$a_before" ] || { echo "the copy in A changed"; diff <(echo "$a_before") <(snapshot "$a_dir"); return 1; }
    ours_gone || { echo "something of ours stayed in A&B"; return 1; }
    rm -rf "$a_dir"
    return $rc
}
# The folders on the way that a first install made go with the uninstall,
# when empty: one with another file in it stays, with that file.
made_parents() {
    local inner_win="$win\\Till\\SignPadTest"
    wine "$rows" /S "/D=$inner_win" >/dev/null 2>&1 || return 1
    wine_for "$arch" cmd /c 'C:\uninstall-signpadtest.cmd' "$inner_win" >/dev/null 2>&1 || return 1
    [ ! -e "$dir" ] || { echo "the folders made stayed: $(find "$dir")"; return 1; }
    wine "$rows" /S "/D=$inner_win" >/dev/null 2>&1 || return 1
    printf 'notes' > "$dir/Till/notes.txt"
    wine_for "$arch" cmd /c 'C:\uninstall-signpadtest.cmd' "$inner_win" >/dev/null 2>&1 || return 1
    [ "$(cd "$dir" && find . | LC_ALL=C sort | tr '\n' ' ')" = ". ./Till ./Till/notes.txt " ] ||
        { echo "not only the folder with a file stayed: $(find "$dir")"; return 1; }
}
# An Apps entry whose InstallLocation is no folder any more (WHERE).
stale_entry() { # WHERE
    wine_for "$arch" reg add "$apps_key" /v InstallLocation /d "$1" /f >/dev/null 2>&1 &&
        wine_for "$arch" reg add "$apps_key" /v DisplayVersion /d "$version" /f >/dev/null 2>&1
}
no_entry() { wine_for "$arch" reg delete "$apps_key" /f >/dev/null 2>&1; }
# An install racing the quiet uninstall of the one before, some rounds:
# each ends either with a whole install or with nothing of ours and no
# folder, never an empty folder.
install_racing_uninstall() {
    local round a b
    for round in 1 2 3 4 5; do
        install_at || return 1
        quiet_uninstall & a=$!
        install_at & b=$!
        wait $a; a=$?; wait $b; b=$?
        if installed; then uninstall "$win" || return 1
        elif [ -e "$dir" ]; then echo "round $round (uninstall $a, install $b): the folder stayed: $(ls -A "$dir" | tr '\n' ' ')"; return 1
        elif ! ours_gone; then echo "round $round (uninstall $a, install $b): neither installed nor gone"; return 1; fi
    done
}
# The Apps entry's UninstallString with /S appended, as tools run it: it
# returns at once, and the entry is to go soon after.
uninstall_string_s() {
    local tries
    run_line "$(entry_value UninstallString) /S" || return
    for tries in $(seq 60); do [ -z "$(entry)" ] && return 0; sleep 0.5; done
    echo "the Apps entry stayed"
    return 1
}
immutable() { chattr +i "$dir/signpad.exe"; }
mutable() { chattr -i "$dir/signpad.exe" 2>/dev/null; }
kept_listed() { # the immutable signpad.exe stayed, listed, with the Apps entry
    [ -f "$dir/signpad.exe" ] && grep -q $'\tsignpad.exe\r$' "$dir/SignPadTest.files" && [ "$(entry)" = "$win" ]
}

# Every row: NAME | PREPARE | RUN | STATUS | AFTERWARDS | LIFT (what ends the
# condition). $win is the row's folder, $dir the same under Linux. After
# every row, once its condition ends, a clean install into the same folder
# must work and its uninstall leave nothing of ours.
missing_drive=q
while [ -e "$WINEPREFIX/dosdevices/$missing_drive:" ]; do missing_drive=$(echo "$missing_drive" | tr 'a-y' 'b-z'); done
table=$(cat <<EOF
a clean install|:|install_at|0|installed|:
an upgrade over an earlier install|earlier|install_at|0|installed && upgraded|:
an upgrade over an earlier installer's list, without its end line|earlier 1|install_at|0|installed && upgraded|:
an uninstall|install_at|uninstall "\$win"|0|ours_gone && [ ! -e "\$dir" ]|:
an uninstall while the program runs|install_at && hold_program|uninstall "\$win"|3|same|stop_programs
an uninstall while another program has the folder's zelkpos.dll loaded|install_at && hold_dll|uninstall "\$win"|3|same|stop_programs
an upgrade while the program runs|earlier && hold_program|install_at|3|same|stop_programs
an upgrade while another program has the folder's zelkpos.dll loaded|earlier && hold_dll|install_at|3|same|stop_programs
an upgrade in a folder that cannot be written|earlier && read_only|install_at|5|same|writable
a first install in an empty folder that cannot be written|read_only|install_at|5|same|writable
an uninstall from a folder that cannot be written|install_at && read_only|uninstall "\$win"|5|same|writable
an upgrade onto a disk that fills up|earlier|install_on_full_disk|5|same|:
an upgrade over the previous release's Apps entry, without a kept uninstaller|earlier && previous_entry|install_at|0|installed && upgraded && quiet_uninstall && ours_gone|:
an upgrade over the previous release's Apps entry onto a disk that fills up: the entry still uninstalls|earlier && previous_entry|install_on_full_disk|5|same && quiet_uninstall && ours_gone|:
a plain file where a folder of ours goes|foreign notes|install_at|2|same|remove_foreign notes
a folder where a file of ours goes|mkdir -p "\$dir/signpad.exe"|install_at|2|same|rmdir "\$dir/signpad.exe"
another program's uninstall.exe|foreign uninstall.exe|install_at|2|same|remove_foreign uninstall.exe
another program's SignPadTest.files|foreign SignPadTest.files|install_at|2|same|remove_foreign SignPadTest.files
$(for f in "${shipped_names[@]}"; do printf "another program's %s|foreign '%s'|install_at|2|same|remove_foreign '%s'\n" "$f" "$f" "$f"; done)
another program's file and the vendor's DLL over ours|others_after|uninstall "\$win"|0|left settings.ini zelkpos.dll '${shipped_names[0]}'|remove_foreign '${shipped_names[0]}'
a list tampered with to name files outside the folder|outside_listed|uninstall "\$win"|6|same && [ -f "\$drive_c/outside.txt" ]|:
the vendor's zelkpos.dll already there|own_dll "\$dir"|install_at|0|installed && vendor_dll_kept|:
a silent upgrade without /D= goes to the folder the Apps entry names|earlier|wine "\$rows" /S >/dev/null 2>&1|0|installed && upgraded|:
an uninstall through the Apps entry's QuietUninstallString|install_at|quiet_uninstall|0|ours_gone && [ ! -e "\$dir" ]|:
an uninstall through the QuietUninstallString while the program runs|install_at && hold_program|quiet_uninstall|3|same|stop_programs
an uninstall through the QuietUninstallString from a folder that cannot be written|install_at && read_only|quiet_uninstall|5|same|writable
an uninstall through the QuietUninstallString with a list cut short|install_at && damage cut|quiet_uninstall|6|same|:
a zelkpos.dll of the other architecture in the folder|other_dll "\$dir"|install_at|8|same && doctor_agrees refuses "\$win"|rm -f "\$dir/zelkpos.dll"
$([ -n "$other_system" ] && echo "a zelkpos.dll of the other architecture in its system folder, none for ours|other_dll '$other_system'|install_at|8|same|rm -f '$other_system/zelkpos.dll'")
a vendor's zelkpos.dll of ours in the system folder: no stand-in before it|own_dll '$own_system'|install_at|0|installed && [ ! -e "\$dir/zelkpos.dll" ]|rm -f '$own_system/zelkpos.dll'
an install of the other architecture|other_install|install_at|8|same|no_other_install
a zelkpos.dll another program holds open, sharing nothing|held_dll|install_at|10|same|stop_programs
$([ "$(id -u)" != 0 ] && echo "a zelkpos.dll nobody may read|own_dll \"\$dir\" && chmod a-r \"\$dir/zelkpos.dll\"|install_at|10|same|chmod u+r \"\$dir/zelkpos.dll\"")
$([ -n "$other_system" ] && echo "a DLL of the other architecture in the folder, ours in the system folder|other_dll \"\$dir\" && own_dll '$own_system'|install_at|0|installed && doctor_agrees uses '$own_system_win'|rm -f '$own_system/zelkpos.dll' \"\$dir/zelkpos.dll\"")
a text file named zelkpos.dll in the folder|mkdir -p "\$dir" && printf 'not a dll\r\n' > "\$dir/zelkpos.dll"|install_at|11|same && doctor_agrees refuses "\$win"|rm -f "\$dir/zelkpos.dll"
an empty zelkpos.dll in the system folder|: > '$own_system/zelkpos.dll'|install_at|11|same|rm -f '$own_system/zelkpos.dll'
a 16-bit (NE) zelkpos.dll on PATH|ne_file "\$drive_c/OnPath"|WINEPATH='C:\\OnPath' install_at|11|same|rm -rf "\$drive_c/OnPath"
a folder named zelkpos.dll in the folder|mkdir -p "\$dir/zelkpos.dll"|install_at|11|same && doctor_agrees refuses "\$win"|rmdir "\$dir/zelkpos.dll"
a 64-bit program named zelkpos.dll in the folder|x64_program "\$dir"|install_at|11|same|rm -f "\$dir/zelkpos.dll"
an ARM64 zelkpos.dll in the folder|arm64_dll "\$dir"|install_at|11|same && doctor_agrees refuses "\$win"|rm -f "\$dir/zelkpos.dll"
an IL-only .NET zelkpos.dll in the folder|dotnet_dll "\$dir"|install_at|11|same|rm -f "\$dir/zelkpos.dll"
$([ -n "$other_system" ] && echo "a DLL of ours in the other architecture's system folder: misplaced|own_dll '$other_system'|install_at|12|same|rm -f '$other_system/zelkpos.dll'")
$([ -n "$other_system" ] && echo "a DLL of the other architecture in our system folder: misplaced|other_dll '$own_system'|install_at|12|same && doctor_agrees refuses '$own_system_win'|rm -f '$own_system/zelkpos.dll'")
a first install beside a vendor's zelkpos.dll another program has loaded|own_dll "\$dir" && hold_dll|install_at|0|installed && vendor_dll_kept|stop_programs
an older version over a newer one|wine "\$newer" /S "/D=\$win" >/dev/null 2>&1|install_at|7|same|uninstall "\$win"
two silent installs at once into one folder|:|two_at_once|0|installed|:
a first install into new folders on a disk that fills up|:|first_install_on_full_disk|5|[ ! -e "\$dir" ] && [ -z "\$(entry)" ] && [ ! -e "\$menu" ]|:
an uninstall of the folder's own uninstall.exe in place (_?= without a copy)|install_at|wine "\$win\\\\uninstall.exe" /S "_?=\$win" >/dev/null 2>&1|5|only_uninstaller_kept|:
an uninstall with a list that Notepad saved with a BOM|install_at && damage bom|uninstall "\$win"|6|same|:
an uninstall with a list without its header|install_at && damage header|uninstall "\$win"|6|same|:
an uninstall with a list cut short in a line|install_at && damage cut|uninstall "\$win"|6|same|:
an uninstall with a list cut short before its end line|install_at && damage end|uninstall "\$win"|6|same|:
an uninstall with a line after the list's end|install_at && damage after|uninstall "\$win"|6|same|:
an uninstall with an empty list|install_at && damage empty|uninstall "\$win"|6|same|:
/D= in quotes|mkdir -p "\$dir"|wine "\$rows" /S "/D=\\"\$win\\"" >/dev/null 2>&1|4|same|:
/D= with a relative path|:|wine "\$rows" /S "/D=Rows\\\\\$n" >/dev/null 2>&1|4|same|:
/D= with forward slashes|:|wine "\$rows" /S "/D=C:/Rows/\$n" >/dev/null 2>&1|4|same|:
/D= through a file|foreign settings.ini|wine "\$rows" /S "/D=\$win\\\\settings.ini\\\\SignPadTest" >/dev/null 2>&1|4|same|remove_foreign settings.ini
/D= on a missing drive|:|wine "\$rows" /S "/D=$missing_drive:\\\\SignPadTest" >/dev/null 2>&1|4|same|:
/D= the root of a drive|:|wine "\$rows" /S "/D=C:\\\\" >/dev/null 2>&1|4|same|:
/D= with a .. part|:|wine "\$rows" /S "/D=C:\\\\Rows\\\\..\\\\Rows\\\\\$n" >/dev/null 2>&1|4|same|:
/D= with a trailing dot|:|wine "\$rows" /S "/D=\$win." >/dev/null 2>&1|4|same|:
/D= with a wildcard|:|wine "\$rows" /S "/D=\$win*" >/dev/null 2>&1|4|same|:
/d= in lower case|:|wine "\$rows" /S "/d=\$win" >/dev/null 2>&1|4|same|:
folders cmd reads specially, uninstalled through the Apps entry by cmd /c and by CreateProcess|:|special_folders|0|:|:
an earlier copy beside: the quiet uninstall of A&B leaves A whole|:|beside_a quiet|0|:|:
an earlier copy beside: the command file given A&B leaves A whole|:|beside_a file|0|:|:
the folder deleted by hand: the quiet uninstall removes its Apps entry|install_at && rm -rf "\$dir"|quiet_uninstall|14|[ -z "\$(entry)" ] && [ ! -e "\$menu" ] && [ ! -e "\$kept" ]|:
the folder deleted by hand, a file now in its place: the quiet uninstall removes its Apps entry|install_at && rm -rf "\$dir" && printf 'notes' > "\$dir"|quiet_uninstall|14|[ -z "\$(entry)" ] && [ ! -e "\$menu" ] && [ ! -e "\$kept" ] && [ -f "\$dir" ]|rm -f "\$dir"
the folder deleted by hand: UninstallString /S removes its Apps entry|install_at && rm -rf "\$dir"|uninstall_string_s|0|[ ! -e "\$menu" ] && [ ! -e "\$kept" ]|:
the folders made on the way go with the uninstall, when empty|:|made_parents|0|:|:
/D= to another folder over an existing install|wine "\$rows" /S "/D=\${win}first" >/dev/null 2>&1|install_at|13|same|uninstall "\${win}first"
/D= before /S: silent all the same, no box waits|:|timeout 300 wine "\$rows" "/D=\$win" /S >/dev/null 2>&1|0|installed|:
an Apps entry's folder that is now a file, no /D=|foreign settings.ini && stale_entry "\$win\\\\settings.ini"|wine "\$rows" /S >/dev/null 2>&1|4|same|no_entry; remove_foreign settings.ini
an upgrade without /D= where the Apps entry's folder ends in a backslash|install_at && stale_entry "\$win\\\\"|wine "\$rows" /S >/dev/null 2>&1|0|installed|:
an Apps entry's folder on a missing drive, no /D=|stale_entry "$missing_drive:\\\\SignPadTest"|wine "\$rows" /S >/dev/null 2>&1|4|same|no_entry
an install racing the quiet uninstall|:|install_racing_uninstall|0|:|:
$([ "$(id -u)" = 0 ] && echo "an uninstall with an immutable file of ours|install_at && immutable|uninstall \"\$win\"|5|kept_listed|mutable")
$([ "$(id -u)" = 0 ] && echo "an upgrade over an immutable file of ours|earlier && immutable|install_at|5|same|mutable")
EOF
)
n=0
while IFS='|' read -r name prepare run status afterwards lift; do
    [ -n "$name" ] || continue # a row this machine has no place for
    n=$((n + 1))
    win="C:\\Rows\\$n" dir=$drive_c/Rows/$n
    eval "$prepare" </dev/null || { rc=$?; expect "$name: the condition is set up (status $rc)" 1; continue; }
    before=$(state "$dir")
    eval "$run" </dev/null
    rc=$?
    expect "$name: status $status (was $rc)" "$([ "$rc" = "$status" ]; echo $?)"
    shown=$(eval "$afterwards")
    expect "$name: afterwards the folder, its list and the Apps entry hold" "$?"
    [ -z "$shown" ] || echo "$shown"
    expect "$name: nothing goes into the default folder" "$([ ! -e "$drive_c/SignPadTest" ]; echo $?)"
    eval "$lift" </dev/null
    install_at </dev/null
    rc=$?
    expect "$name: then a clean install into the same folder works" "$([ $rc = 0 ] && installed; echo $?)"
    uninstall "$win" </dev/null
    rc=$?
    expect "$name: ... and its uninstall leaves nothing of ours (status $rc)" "$([ $rc = 0 ] && ours_gone; echo $?)"
    if [ -n "$(entry)" ] || [ -e "$kept" ]; then
        # What stayed is shown, then taken away: the next row meets a till
        # with nothing installed, as an install elsewhere would stop it.
        state "$dir"
        quiet_uninstall >/dev/null 2>&1 || no_entry
        rm -rf "$kept"
    fi
done <<<"$table"
# The refusal as the till's installer reads it in the dialogue: the other
# architecture's DLL names the other installer, never this one; a misplaced
# DLL names the folder it belongs in.
win='C:\Rows\dialogue' dir=$drive_c/Rows/dialogue
other_dll "$dir" || expect "the dialogue's condition is set up" 1
shown=$(refusal_shown "$win")
expect "the dialogue's refusal of the other architecture's DLL names the other installer, not its own" \
    "$(grep -qF "SignPadTest-$version-$other_arch-setup.exe(으)로 설치하십시오" <<<"$shown" &&
       ! grep -qF "SignPadTest-$version-$arch-setup.exe" <<<"$shown"; echo $?)"
[ -n "$shown" ] || echo "the installer's refusal box was not found"
rm -rf "$dir"
if [ -n "$other_system" ]; then
    other_dll "$own_system" || expect "the misplaced DLL of the dialogue is set up" 1
    shown=$(refusal_shown "$win")
    if [ "$own_system" = "$drive_c/windows/system32" ]; then belongs='C:\windows\syswow64'; else belongs='C:\windows\System32'; fi
    expect "the dialogue's refusal of a misplaced DLL names it, the folder it belongs in and the installer to take then" \
        "$(grep -qiF "$own_system_win\zelkpos.dll" <<<"$shown" && grep -qiF "$belongs 또는 프로그램 폴더($win)에 복사한 뒤 SignPadTest-$version-$other_arch-setup.exe(으)로" <<<"$shown"; echo $?)"
    rm -f "$own_system/zelkpos.dll"
fi
expect "nothing outside the folder that a tampered list names went, by the uninstaller or an install over it" \
    "$([ -f "$drive_c/outside.txt" ]; echo $?)"
expect "the table ran every row" "$([ $n = "$(grep -c . <<<"$table")" ]; echo $?)"
report
