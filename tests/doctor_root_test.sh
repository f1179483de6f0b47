#!/usr/bin/env bash
# signpad-doctor run as root where another user has a hand in the
# environment, as it is met at a till (su without '-' keeps the caller's
# TMPDIR): a TMPDIR that user owns, with a process of that user swapping
# anything the doctor makes there for a link to root's files; a TMPDIR that
# cannot be used (missing, /proc, relative, full); LD_DEBUG_OUTPUT left set
# by the caller; the doctor ended by a signal while a load is slow. The
# doctor's verdict is the same as with a sound TMPDIR, root's files are
# untouched, and nothing of the doctor's is left anywhere. Skipped (77)
# where the test is not root.
# usage: doctor_root_test.sh DOCTOR SLOW_LIBRARY_DIR
set -u
doctor=$1
slowlib=$2
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
if [ "$(id -u)" != 0 ]; then
  echo "skipped: the doctor as root beside another user's process needs root"
  exit 77
fi
other=65534
as_other() { setpriv --reuid=$other --regid=$other --clear-groups "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cd "$work" || exit 1
unset LD_LIBRARY_PATH LD_DEBUG LD_DEBUG_OUTPUT

# What the doctor says with a sound TMPDIR: every other run is held to it.
mkdir "$work/sound"
baseline=$(TMPDIR=$work/sound "$doctor" --json 2>/dev/null); baseline_rc=$?
expect "a sound TMPDIR: every check holds, nothing left in it" \
  "$([ $baseline_rc = 0 ] && [[ "$baseline" == *'"status":0,'* ]] && [ -z "$(ls -A "$work/sound")" ]; echo $?)"

# root's files, which the other user cannot touch but through the doctor.
mkdir "$work/root-files" && for f in a b c; do echo "$f" >"$work/root-files/$f"; done
root_files_whole() { [ "$(cat "$work/root-files/a" "$work/root-files/b" "$work/root-files/c" 2>/dev/null)" = "$(printf 'a\nb\nc')" ]; }

# A TMPDIR the other user owns, and that user's process there: whatever
# appears in it is renamed away and a link to root's files put in its
# place, as fast as it can.
mkdir "$work/theirs" && chown $other:$other "$work/theirs"
# shellcheck disable=SC2016 # expanded by the other user's shell
as_other bash -c '
  cd "$1" || exit 1
  while [ ! -e "$1/.stop" ]; do
    for entry in "$1"/*; do
      [ -e "$entry" ] && [ ! -L "$entry" ] || continue
      mv "$entry" "$entry.taken" 2>/dev/null && ln -s "$2" "$entry" && echo "$entry" >>"$1/.swapped"
    done
  done' swapper "$work/theirs" "$work/root-files" &
swapper=$!
for try in 1 2 3 4 5; do
  out=$(TMPDIR=$work/theirs "$doctor" --json 2>"$work/err"); rc=$?
  expect "TMPDIR the other user owns, its process swapping what appears there (run $try): the same verdict, root's files whole" \
    "$([ $rc = "$baseline_rc" ] && [ "$out" = "$baseline" ] && [ ! -s "$work/err" ] && root_files_whole; echo $?)"
done
touch "$work/theirs/.stop"
wait $swapper
expect "TMPDIR the other user owns: the doctor made nothing there to swap" \
  "$([ ! -e "$work/theirs/.swapped" ] && [ -z "$(find "$work/theirs" -mindepth 1 ! -name .stop)" ]; echo $?)"

# A TMPDIR that cannot be used, for root and for the other user: the same
# verdict, nothing on standard error, nothing written where the doctor runs
# or at the top of the file system.
mkdir -m 777 "$work/cwd"
before_root=$(ls -A /)
while IFS='|' read -r name tmpdir; do
  for who in root other; do
    if [ $who = root ]; then
      out=$(cd "$work/cwd" && TMPDIR=$tmpdir "$doctor" --json 2>"$work/err"); rc=$?
    else
      out=$(cd "$work/cwd" && TMPDIR=$tmpdir as_other "$doctor" --json 2>"$work/err"); rc=$?
    fi
    expect "TMPDIR $name, as $who: every check holds, nothing on standard error, nothing left" \
      "$([ $rc = 0 ] && [[ "$out" == *'"status":0,'* ]] && [ ! -s "$work/err" ] && [ -z "$(ls -A "$work/cwd")" ] &&
         [ "$(ls -A /)" = "$before_root" ]; echo $?)"
    rm -rf "${work:?}/cwd/"*
  done
done <<ROWS
missing|$work/nowhere
/proc|/proc
relative|relative/tmp
ROWS
# A full tmpfs, mounted in a mount namespace of the test's own.
if unshare -m true 2>/dev/null; then
  mkdir "$work/full"
  # shellcheck disable=SC2016 # expanded in the namespace's shell
  out=$(unshare -m bash -c '
    mount -t tmpfs -o size=64k,mode=1777 tmpfs "$1" || exit 99
    head -c 1M /dev/zero >"$1/filler" 2>/dev/null
    TMPDIR=$1 "$2" --json 2>"$3"; rc=$?
    [ "$(ls -A "$1")" = filler ] || exit 98
    exit $rc' full "$work/full" "$doctor" "$work/err"); rc=$?
  expect "TMPDIR a full tmpfs: the same verdict, nothing on standard error, nothing left in it" \
    "$([ $rc = "$baseline_rc" ] && [ "$out" = "$baseline" ] && [ ! -s "$work/err" ]; echo $?)"
else
  echo "not tried: a full tmpfs as TMPDIR (no mount namespace here)"
fi

# LD_DEBUG_OUTPUT left set by the caller: the loader's account never goes
# through a path, the caller's or any other.
out=$(TMPDIR=$work/sound LD_DEBUG_OUTPUT=$work/theirs/trace "$doctor" --json 2>"$work/err"); rc=$?
expect "LD_DEBUG_OUTPUT set by the caller: the same verdict, no file written there" \
  "$([ $rc = "$baseline_rc" ] && [ "$out" = "$baseline" ] && [ -z "$(find "$work/theirs" -name 'trace*')" ]; echo $?)"

# The doctor ended while a load is slow (a library whose start sleeps 15
# s): nothing of it is left in TMPDIR or where it runs. SIGQUIT's core
# dump is the caller's choice (ulimit -c), not the doctor's: none here.
ulimit -c 0
for signal in INT QUIT TERM HUP; do
  rm -rf "$work/tmp" "$work/cwd" && mkdir "$work/tmp" "$work/cwd"
  (cd "$work/cwd" && exec env --default-signal=INT,QUIT TMPDIR="$work/tmp" LD_LIBRARY_PATH="$slowlib" "$doctor" >/dev/null 2>"$work/err") &
  doctor_pid=$!
  for _ in $(seq 100); do grep -q '불러오는 중' "$work/err" 2>/dev/null && break; sleep 0.1; done
  loading=$(grep -c '불러오는 중' "$work/err")
  kill -s "$signal" "$doctor_pid"
  wait "$doctor_pid"; rc=$?
  expect "the doctor ended by SIG$signal during a slow load: it dies of it, nothing left in TMPDIR or where it ran" \
    "$([ "$loading" = 1 ] && [ $rc = $((128 + $(kill -l "$signal"))) ] && [ -z "$(ls -A "$work/tmp")" ] && [ -z "$(ls -A "$work/cwd")" ]; echo $?)"
done

report
