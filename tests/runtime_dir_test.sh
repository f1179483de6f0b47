#!/usr/bin/env bash
# The programs' runtime directory under scripts/run.sh: the session's is
# kept only when it is a directory of the user's own with mode 0700; in
# every other case a new private one is made and handed to the programs.
# usage: runtime_dir_test.sh SOURCE_DIR
set -u
source_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
# shellcheck source=../scripts/runtime-dir.sh
. "$source_dir/scripts/runtime-dir.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work

mkdir -m 700 "$work/own"
mkdir -m 755 "$work/open"
touch "$work/file"
ln -s "$work/own" "$work/link"
cases="unset|made
empty|made
missing|made
$work/open|made
$work/file|made
$work/own|kept
$work/link|kept"
if [ "$(id -u)" = 0 ]; then
    mkdir -m 700 "$work/other"
    chown nobody "$work/other"
    cases="$cases
$work/other|made"
fi

while IFS='|' read -r given outcome; do
    case $given in
        unset) unset XDG_RUNTIME_DIR ;;
        empty) export XDG_RUNTIME_DIR= ;;
        missing) export XDG_RUNTIME_DIR=$work/missing ;;
        *) export XDG_RUNTIME_DIR=$given ;;
    esac
    ensure_runtime_dir
    child=$(bash -c 'printf %s "$XDG_RUNTIME_DIR"')
    if [ "$outcome" = kept ]; then
        expect "$given: kept" "$([ "$child" = "$given" ] && [ -z "$RUNTIME_DIR_MADE" ]; echo $?)"
    else
        expect "$given: a new directory for the programs" \
            "$([ -n "$RUNTIME_DIR_MADE" ] && [ "$child" = "$RUNTIME_DIR_MADE" ] && [ "$child" != "$given" ] &&
               [ -d "$child" ] && [ -O "$child" ] && [ "$(stat -c %a "$child")" = 700 ] &&
               [ -z "$(ls -A "$child")" ]; echo $?)"
        rm -rf "$RUNTIME_DIR_MADE"
    fi
done <<<"$cases"
expect "the open directory is left as it was" "$([ "$(stat -c %a "$work/open")" = 755 ]; echo $?)"
report
