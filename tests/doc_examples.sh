#!/usr/bin/env bash
# The console's examples in the documents, run: each "$ build/bin/signpad ..."
# line of an indented block (and "echo $?" after it) runs against this
# build's programs with the stand-in signing by itself, in a fresh directory
# shown as /tmp/till, and its output (standard output, then standard error)
# must be the lines under it. An expected line "..." stands for the rest;
# a note "(standard output)" or "(standard error)" at a line's end is not
# compared.
# usage: doc_examples.sh BIN_DIR DOCUMENT...
set -u
bin=$(cd "$1" && pwd) || exit 1
shift
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The examples of a document, each as "command<TAB>expected line" lines
# and a blank line after each example.
examples() {
    awk '
        function flush() { if (cmd != "") { print "@" cmd; for (i = 1; i <= n; i++) print "=" out[i]; print "" } cmd = ""; n = 0 }
        /^    \$ / {
            flush()
            line = substr($0, 7)
            if (line ~ /^([A-Z_]+=[^ ]* )*build\/bin\/signpad / || line == "echo $?") cmd = line
            next
        }
        /^    / && cmd != "" { sub(/^    /, ""); out[++n] = $0; next }
        { flush() }
        END { flush() }
    ' "$1"
}

# expected and actual as files: equal line by line, "..." ending the comparison.
same() {
    awk 'NR == FNR { want[++n] = $0; next } { got[++m] = $0 }
         END {
             for (i = 1; i <= n; i++) {
                 if (want[i] == "...") exit 0
                 if (i > m || want[i] != got[i]) exit 1
             }
             exit m != n
         }' "$1" "$2"
}

for doc in "$@"; do
    status=0
    command=
    : >"$work/want"
    run_example() {
        [ -n "$command" ] || return 0
        mkdir -p "$work/till"
        actual=$(cd "$work/till" && ZELKPOS_PAD=auto bash -c "(exit $status); ${command//build\/bin\//$bin/}" 2>&1)
        status=$?
        printf '%s\n' "${actual//$work\/till//tmp/till}" >"$work/got"
        if same "$work/want" "$work/got"; then expect "$doc: $command" 0; else
            echo "--- $doc: \$ $command"; echo "expected:"; cat "$work/want"; echo "got:"; cat "$work/got"
            expect "$doc: $command" 1
        fi
        command=
        : >"$work/want"
    }
    while IFS= read -r line; do
        case $line in
            @*) command=${line#@} ;;
            =*) printf '%s\n' "${line#=}" | sed -E 's/[[:space:]]{2,}\((standard output|standard error)\)$//; s/[[:space:]]+$//' >>"$work/want" ;;
            '') run_example ;;
        esac
    done < <(examples "$doc")
    run_example
done
[ "$passes" -gt 0 ] || give_up "the documents hold examples to run"
report
