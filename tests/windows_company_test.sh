#!/usr/bin/env bash
# A company name as a till's build may be given it (-DSIGNPAD_COMPANY=...):
# Korean, with quotes, a backslash and a dollar sign. A program built with
# it (its version resource, cmake/VersionResource.cmake) and an installer
# made from the product.nsh it configures (as the Apps entry's Publisher
# and the installer's own version resource take it) carry it byte for byte.
# usage: windows_company_test.sh SOURCE_DIR TOOLCHAIN_FILE
set -u
src=$1 toolchain=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
company='(주)젤크 "POS" 서비스\강남점 $1'

version_fields() { # FILE: "NAME=VALUE", a line each
    7z x -so -tPE "$1" '-ir!*version.txt' 2>/dev/null | iconv -f UTF-16LE -t UTF-8 | tr -d '\r' |
        sed -n 's/^ *VALUE "\([A-Za-z]*\)", *"\(.*\)" *$/\1=\2/p'
}

mkdir -p "$work/project"
cat > "$work/project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(SignPadTest VERSION 1.2 LANGUAGES CXX)
include("$src/cmake/VersionResource.cmake")
add_executable(probe main.cpp)
signpad_version_resource(probe "a program of the till's build")
configure_file("$src/installer/product.nsh.in" product.nsh @ONLY)
EOF
echo 'int main() { return 0; }' > "$work/project/main.cpp"
if ! { cmake -S "$work/project" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
           "-DSIGNPAD_COMPANY=$company" && cmake --build "$work/build"; } > "$work/build.log" 2>&1; then
    cat "$work/build.log"
    give_up "a program builds with that company name"
fi
expect "the program's version resource names the company as given" \
    "$(grep -qxF "CompanyName=$company" <<<"$(version_fields "$work/build/probe.exe")"; echo $?)"
[ $failures = 0 ] || version_fields "$work/build/probe.exe"

cat > "$work/setup.nsi" <<'EOF'
Unicode true
!include "${PRODUCT}"
OutFile "${OUT}"
RequestExecutionLevel user
VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=1042 "CompanyName" "${COMPANY_TEXT}"
Section
  ; the Apps entry's Publisher is written so
  StrCpy $0 "${COMPANY}"
  FileOpen $1 "$EXEDIR\publisher.txt" w
  FileWriteUTF16LE $1 $0
  FileClose $1
SectionEnd
VIAddVersionKey /LANG=1042 "FileVersion" "${VERSION}"
EOF
makensis -V2 -INPUTCHARSET UTF8 -DPRODUCT="$work/build/product.nsh" -DOUT="$work/setup.exe" "$work/setup.nsi" > "$work/nsis.log" 2>&1 ||
    { cat "$work/nsis.log"; give_up "an installer builds with that company name"; }
fields=$(version_fields "$work/setup.exe")
expect "the installer's version resource names it as given, with the build's version" \
    "$(grep -qxF "CompanyName=$company" <<<"$fields" && grep -qxF "FileVersion=1.2" <<<"$fields"; echo $?)"
[ $failures = 0 ] || echo "$fields"
# What it writes when it runs (the Publisher), under wine.
export WINEPREFIX=$work/prefix WINEDEBUG=-all
if wine "$work/setup.exe" /S >/dev/null 2>&1; then
    publisher=$(iconv -f UTF-16LE -t UTF-8 "$work/publisher.txt" 2>/dev/null)
    expect "the installer writes it as given when it runs" "$([ "$publisher" = "$company" ]; echo $?)"
    [ "$publisher" = "$company" ] || echo "written: $publisher"
    wineserver -k 2>/dev/null
else
    echo "not run: wine cannot run the installer here"
fi
report
