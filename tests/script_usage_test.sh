#!/usr/bin/env bash
# The commands of scripts/ asked for help, or given what they do not take:
# usage on standard output and status 0 for --help and -h, usage on standard
# error and status 2 otherwise; either way nothing is installed, built or
# started (every program they would start first is a stand-in here that
# leaves a mark).
# usage: script_usage_test.sh SOURCE_DIR
set -u
source_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for program in bash sh cmake apt-get sudo dpkg dpkg-query locale-gen clang++ Xvfb wine makensis; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/started"\nexit 1\n' "$program" "$work" >"$work/bin/$program"
    chmod +x "$work/bin/$program"
done

# script arguments... | status | where the usage goes
cases='
test.sh --help|0|out
test.sh -h|0|out
test.sh --all|2|err
test.sh now|2|err
run.sh --help|0|out
run.sh -h|0|out
run.sh --release|2|err
run.sh now|2|err
fuzz.sh --help|0|out
fuzz.sh ten|2|err
fuzz.sh 0|2|err
fuzz.sh 10 20|2|err
screenshots.sh --help|0|out
screenshots.sh --linux-only|2|err
'
while IFS='|' read -r command status stream; do
    [ -n "$command" ] || continue
    read -r -a words <<<"$command"
    script=${words[0]}
    rm -f "$work/started"
    (cd "$work" && PATH="$work/bin:$PATH" /bin/bash "$source_dir/scripts/$script" "${words[@]:1}" \
        >"$work/out" 2>"$work/err")
    got=$?
    other=err
    [ "$stream" = err ] && other=out
    expect "$command: status $status" "$([ "$got" = "$status" ]; echo $?)"
    expect "$command: usage on standard $stream" \
        "$(grep -q "^usage: bash scripts/$script" "$work/$stream"; echo $?)"
    if [ "$status" = 0 ]; then
        expect "$command: nothing on standard $other" "$([ ! -s "$work/$other" ]; echo $?)"
    else
        expect "$command: the argument named" "$(grep -qF -- "'${words[-1]}'" "$work/err"; echo $?)"
        expect "$command: nothing on standard $other" "$([ ! -s "$work/$other" ]; echo $?)"
    fi
    expect "$command: nothing started" "$([ ! -e "$work/started" ]; echo $?)"
    [ -e "$work/started" ] && cat "$work/started" >&2
done <<<"$cases"
report
