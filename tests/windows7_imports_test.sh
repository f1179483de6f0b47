#!/usr/bin/env bash
# The Windows 7 SP1 check itself (windows7_imports.sh): a DLL that imports
# WaitOnAddress from api-ms-win-core-synch-l1-2-0 and GetDpiForWindow from
# user32, a program claiming subsystem 6.2, a file that is no program and a
# list of what Windows 7 lacks that is gone each fail it, named with the
# reason; a DLL that needs only what Windows 7 has passes.
# usage: windows7_imports_test.sh OBJDUMP NEEDS_WINDOWS8_DLL NEW_SUBSYSTEM_EXE GOOD_DLL
set -u
objdump=$1 needs8=$2 subsystem=$3 good=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check() { bash "$here/windows7_imports.sh" "$objdump" "$@"; }

out=$(check "$needs8")
status=$?
expect "a DLL needing Windows 8 fails the check" "$([ $status = 1 ]; echo $?)"
while IFS='|' read -r what line; do
    expect "$what" "$(grep -qxF "$needs8: $line" <<<"$out"; echo $?)"
done <<EOF2
... named by its API set|imports api-ms-win-core-synch-l1-2-0.dll: docs: Windows 7's API set schema holds only -l1-1-0 contracts (api-ms-win-core-synch-l1-2-0 is Windows 8)
... and by WaitOnAddress, with where that comes from|imports WaitOnAddress from api-ms-win-core-synch-l1-2-0.dll: docs: Windows 8 (synchapi.h, unguarded)
... and by GetDpiForWindow, from a DLL Windows 7 has|imports GetDpiForWindow from USER32.dll: winuser.h: WINVER >= 0x0605
EOF2

out=$(check "$subsystem")
expect "a program claiming subsystem 6.2 fails the check" \
    "$([ $? = 1 ] && grep -qxF "$subsystem: needs Windows 6.2 (subsystem version): Windows 7 is 6.1" <<<"$out"; echo $?)"

printf 'MZ but no program' > "$work/broken.dll"
out=$(check "$work/broken.dll")
expect "a file objdump cannot read fails the check" "$([ $? = 1 ] && grep -q "^$work/broken.dll: not a Windows program" <<<"$out"; echo $?)"

out=$(check "$good")
expect "a DLL needing only what Windows 7 has passes" "$([ $? = 0 ] && [ -z "$out" ]; echo $?)"
out=$(check "$good" "$needs8")
expect "one bad file among good ones fails the check" "$([ $? = 1 ]; echo $?)"
check >/dev/null 2>&1
expect "no file at all is an error, not a pass" "$([ $? = 2 ]; echo $?)"

# Without its list the check cannot pass.
mkdir -p "$work/tests" "$work/cmake"
cp "$here/windows7_imports.sh" "$work/tests/"
bash "$work/tests/windows7_imports.sh" "$objdump" "$good" >/dev/null 2>&1
expect "without the list of what Windows 7 lacks the check fails" "$([ $? = 2 ]; echo $?)"
report
