#!/usr/bin/env bash
# Whether Windows 7 SP1 can load each Windows program or DLL given: from its
# headers (objdump -p), the DLLs and functions it imports (delay-loaded ones
# too) are checked against cmake/windows7-missing.txt, and the Windows
# version it claims to need (operating system and subsystem) must be 6.1 or
# lower. Prints one line for each fault, with the list's reason, and ends
# with status 1 when there is any (a file objdump cannot read is a fault).
# usage: windows7_imports.sh OBJDUMP FILE...
set -u
objdump=$1
shift
list=$(dirname "$0")/../cmake/windows7-missing.txt
[ -r "$list" ] || { echo "windows7: $list is missing" >&2; exit 2; }
[ $# -gt 0 ] || { echo "windows7: no file to check" >&2; exit 2; }

faults=0
for file in "$@"; do
    if ! dump=$("$objdump" -p "$file" 2>&1) || ! grep -q "^MajorSubsystemVersion" <<<"$dump"; then
        echo "$file: not a Windows program or DLL that objdump reads"
        faults=1
        continue
    fi
    # One awk over the list and the file's headers: the list's lines first.
    found=$(awk '
        FNR == NR {
            if ($1 == "dll" || $1 == "function") {
                reason = $0
                sub(/^[^ \t]+[ \t]+[^ \t]+[ \t]+/, "", reason)
                if ($1 == "dll") { dll_re[++dlls] = $2; dll_why[dlls] = reason }
                else function_why[$2] = reason
            }
            next
        }
        /^Major(OSystem|Subsystem)Version\t/ { major[substr($1, 6)] = $2 + 0; next }
        /^Minor(OSystem|Subsystem)Version\t/ {
            kind = substr($1, 6)
            if (major[kind] * 100 + $2 > 601)
                printf "needs Windows %d.%d (%s version): Windows 7 is 6.1\n", major[kind], $2, kind == "OSystemVersion" ? "operating system" : "subsystem"
            next
        }
        /^\tDLL Name: / {
            dll = $3
            lower = tolower(dll)
            for (i = 1; i <= dlls; i++)
                if (lower ~ dll_re[i]) printf "imports %s: %s\n", dll, dll_why[i]
            next
        }
        dll != "" && /^\t[0-9a-fA-F]+\t +[0-9]+ +[^ ]/ {
            name = $3
            if (name in function_why) printf "imports %s from %s: %s\n", name, dll, function_why[name]
            next
        }
        /^$/ { dll = "" }
    ' "$list" - <<<"$dump")
    if [ -n "$found" ]; then
        sed "s#^#$file: #" <<<"$found"
        faults=1
    fi
done
exit $faults
