#!/usr/bin/env bash
# signpad-doctor and the loader's cache (ldconfig's /etc/ld.so.cache): a
# library registered there, its glibc-hwcaps entries, and the forms of
# LD_LIBRARY_PATH that come before it, each named as the programs' loader
# takes it. A cache of the test's own is mounted
# over the system's in a private mount namespace; where none can be made
# (no CAP_SYS_ADMIN), the test is skipped with status 77.
# usage: doctor_cache_test.sh DOCTOR SIGNPAD FAKE_LIBRARY_DIR
set -u
doctor=$1
signpad=$2
fakelib=$3
bin=$(dirname "$doctor")
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
# shellcheck source=doctor_report.sh
. "$(dirname "$0")/doctor_report.sh"
if ! unshare -m true 2>/dev/null; then
  echo "SKIP: no private mount namespace here"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
unset LD_LIBRARY_PATH

# The programs alone in a folder of their own: the library only in the cache.
mkdir "$work/alone" && cp "$doctor" "$signpad" "$work/alone/"
# cache DIR: the test's cache, of the libraries in DIR and its glibc-hwcaps subdirectories.
cache() { echo "$1" >"$work/ld.conf" && ldconfig -C "$work/ld.cache" -f "$work/ld.conf" 2>/dev/null; }
# in_cache COMMAND...: run with the test's cache in place of the system's.
in_cache() { unshare -m sh -c 'mount --bind "$1" /etc/ld.so.cache && shift && exec "$@"' sh "$work/ld.cache" "$@"; }

mkdir "$work/cached" && cp "$bin/libzelkpos.so" "$work/cached/" && cache "$work/cached"
run in_cache "$work/alone/signpad-doctor"
expect "a library in ld.so.cache: found there, after RUNPATH" \
  "$([ $rc = 0 ] && has "$out" "[1] 정보  찾는 곳 ld.so.cache /etc/ld.so.cache" &&
     has "$out" "$(used_line ld.so.cache "$work/cached/libzelkpos.so")" &&
     has "$out" "[2] 통과  불러옴: $work/cached/libzelkpos.so"; echo $?)"

# The vendor's library before the cache's, through each form that
# LD_LIBRARY_PATH takes: a trailing slash, an empty entry (the current
# directory), ';', the same directory again, a relative directory. Rows:
# current directory, value.
mkdir "$work/vendor" && cp "$fakelib/libzelkpos.so" "$work/vendor/"
while IFS='|' read -r dir form; do
  run in_cache env LD_LIBRARY_PATH="$form" sh -c 'cd "$1" && exec "$2"' sh "$dir" "$work/alone/signpad-doctor"
  expect "LD_LIBRARY_PATH='$form' from $dir: the vendor's library, found and loaded" \
    "$([ $rc = 0 ] &&
       has "$out" "$(used_line LD_LIBRARY_PATH "$work/vendor/libzelkpos.so")" &&
       ! grep -q "^\[1\] .* $work/cached/libzelkpos.so:" <<<"$out" &&
       has "$out" "[2] 통과  불러옴: $work/vendor/libzelkpos.so" && has "$out" "[3] 정보  대역이 아닌 다른 라이브러리입니다" &&
       [ "$(grep -c "^\[1\] .* $work/vendor/libzelkpos.so:" <<<"$out")" = 1 ]; echo $?)"
done <<ROWS
$work|$work/vendor/
$work|$work/vendor//
$work|/nowhere;$work/vendor
$work|$work/vendor:$work/vendor/:/nowhere:$work/vendor
$work/vendor|:/nowhere
$work/vendor|/nowhere:
$work|vendor/
ROWS
rm -rf "$work/cached" "$work/vendor"

# The cache's glibc-hwcaps entries: the loader picks the entry of the best
# level that the processor supports (GLIBC_TUNABLES may take levels away),
# else the plain one; the doctor names what the programs' loader takes, as
# signpad --version names it. Rows: the levels that hold another library,
# GLIBC_TUNABLES, the file the loader takes ("." for the plain entry). The
# machine must support x86-64-v2.
while IFS='|' read -r levels tunables expected; do
  rm -rf "$work/cached" && mkdir "$work/cached" && cp "$bin/libzelkpos.so" "$work/cached/"
  for level in $levels; do mkdir -p "$work/cached/glibc-hwcaps/$level" && cp "$fakelib/libzelkpos.so" "$work/cached/glibc-hwcaps/$level/"; done
  cache "$work/cached"
  file=$work/cached/$expected/libzelkpos.so; file=${file/\/.\//\/}
  run in_cache env GLIBC_TUNABLES="$tunables" "$work/alone/signpad-doctor"
  taken=$(in_cache env GLIBC_TUNABLES="$tunables" "$work/alone/signpad" --version 2>/dev/null | sed -n 's/^zelkpos: //p')
  expect "cache entries for $levels${tunables:+ with $tunables}: the programs load $expected/libzelkpos.so, the doctor names it" \
    "$([ "$taken" = "$file" ] && [ $rc = 0 ] && has "$out" "$(used_line ld.so.cache "$file")" &&
       has "$out" "[2] 통과  불러옴: $file" && [ "$(grep -c '^\[1\] 통과 ' <<<"$out")" = 1 ]; echo $?)"
done <<'ROWS'
x86-64-v2||glibc-hwcaps/x86-64-v2
x86-64-v2|glibc.cpu.hwcaps=-SSE4_2|.
x86-64-v4|glibc.cpu.hwcaps=-AVX512F|.
x86-64-v4 x86-64-v2|glibc.cpu.hwcaps=-AVX512F|glibc-hwcaps/x86-64-v2
x86-64-v3 x86-64-v2|glibc.cpu.hwcaps=-AVX2|glibc-hwcaps/x86-64-v2
ROWS
# The entries the loader never tried are not named: it took one.
expect "cache entries the loader did not try: not named" \
  "$(! grep -q "^\[1\] .* $work/cached/glibc-hwcaps/x86-64-v3/libzelkpos.so:" <<<"$out"; echo $?)"

check_consistent
report
