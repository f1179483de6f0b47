#!/usr/bin/env bash
# Every relative link and picture in README.md and docs/*.md resolves: the
# file (or folder) exists, and an anchor names a heading of the target (as
# GitHub makes them: lower case, punctuation dropped, spaces as hyphens, a
# repeated heading numbered -1, -2 ...). Code (fenced, indented or inline)
# is not read for links. With --self-test, first checks that a set of broken
# links is caught and a set of good ones passes.
# usage: doc_links.sh [--self-test] [ROOT]   (ROOT: the source tree, default ..)
set -u
export LC_ALL=C.UTF-8

# The document's text without code: fenced and indented blocks become empty
# lines, so line numbers hold; so do inline code spans, unless KEEP_SPANS is
# given (a heading's anchor is made from its code too).
prose() {
    awk -v keep="${2:-}" '
        /^[ \t]*(```|~~~)/ { fenced = !fenced; print ""; next }
        fenced || /^(    |\t)/ { print ""; next }
        { if (!keep) gsub(/`[^`]*`/, ""); print }
    ' "$1"
}

# The anchors of a Markdown file, one a line.
anchors() {
    prose "$1" keep-spans | sed -n 's/^#\{1,6\}[ \t]\{1,\}//p' | sed 's/[ \t#]*$//' |
        tr '[:upper:]' '[:lower:]' | sed 's/[][!"#$%&'"'"'()*+,./:;<=>?@\\^`{|}~]//g; s/ /-/g' |
        awk '{ n = seen[$0]++; print (n ? $0 "-" n : $0) }'
}

# The anchors of each file, worked out once (in this shell, not a subshell).
declare -A anchor_cache
load_anchors() {
    [ -n "${anchor_cache[$1]+set}" ] || anchor_cache[$1]=$(anchors "$1")
}

# check_file FILE: prints one line per link that does not resolve; fails if any.
check_file() {
    local file=$1 dir bad=0 n link target path anchor resolved
    dir=$(dirname "$file")
    while IFS=: read -r n link; do
        target=${link#](}
        target=${target%)}
        target=${target%% *}         # a title after the address
        target=${target#<}; target=${target%>}
        case "$target" in
            [a-zA-Z]*:*) continue ;; # https:, mailto: ...
        esac
        path=${target%%#*}
        anchor=
        [ "$path" != "$target" ] && anchor=${target#*#}
        if [ -z "$path" ]; then
            resolved=$file
        else
            resolved=$dir/$path
        fi
        if ! [ -e "$resolved" ]; then
            echo "$file:$n: $target: no such file"
            bad=1
            continue
        fi
        [ -n "$anchor" ] || continue
        if ! [ -f "$resolved" ] || [ "${resolved%.md}" = "$resolved" ]; then
            echo "$file:$n: $target: an anchor into something that is not a Markdown file"
            bad=1
            continue
        fi
        load_anchors "$resolved"
        if ! grep -qxF -- "$anchor" <<<"${anchor_cache[$resolved]}"; then
            echo "$file:$n: $target: no heading with the anchor #$anchor"
            bad=1
        fi
    done < <(prose "$file" | grep -n -o '\]([^)]*)')
    return $bad
}

# check_tree ROOT: README.md and docs/*.md.
check_tree() {
    local root=$1 bad=0 count=0 file
    for file in "$root/README.md" "$root"/docs/*.md; do
        [ -f "$file" ] || continue
        count=$((count + 1))
        check_file "$file" || bad=1
    done
    if [ "$count" = 0 ]; then
        echo "no documents under $root"
        return 1
    fi
    return $bad
}

self_test() {
    local t failures=0 out
    t=$(mktemp -d)
    mkdir -p "$t/docs/images"
    : >"$t/docs/images/a.png"
    cat >"$t/README.md" <<'EOF'
# Title: the Program's (test) page
[good](docs/guide.md) ![picture](docs/images/a.png) [anchor](docs/guide.md#every-option-and-more)
[here](#title-the-programs-test-page) [web](https://example.net/x) [folder](docs)
`[code](missing-in-code.md)`

    [indented](missing-in-indented-code.md)

```
[fenced](missing-in-fenced-code.md)
```
EOF
    cat >"$t/docs/guide.md" <<'EOF'
# Guide
## Every option, and more
## What `scripts/x.sh` does
## Twice
## Twice
[back](../README.md#title-the-programs-test-page) [second](#twice-1) [code](#what-scriptsxsh-does) [picture](images/a.png)
EOF
    out=$(check_tree "$t") || { echo "self-test: good links were refused:"; echo "$out"; failures=1; }
    cat >>"$t/docs/guide.md" <<'EOF'
[gone](missing.md) ![gone](images/b.png) [bad anchor](../README.md#nowhere) [third](#twice-2)
[not markdown](images/a.png#x)
EOF
    out=$(check_tree "$t") && { echo "self-test: broken links were not caught"; failures=1; }
    for expected in "missing.md: no such file" "images/b.png: no such file" "#nowhere" "#twice-2" \
                    "images/a.png#x: an anchor"; do
        grep -qF -- "$expected" <<<"$out" || { echo "self-test: not reported: $expected"; failures=1; }
    done
    [ "$(grep -c . <<<"$out")" = 5 ] || { echo "self-test: expected 5 reports, got:"; echo "$out"; failures=1; }
    rm -rf "$t"
    return $failures
}

if [ "${1:-}" = --self-test ]; then
    shift
    self_test || exit 1
fi
root=${1:-$(dirname "$0")/..}
if check_tree "$root"; then
    echo "every relative link and picture resolves"
else
    exit 1
fi
