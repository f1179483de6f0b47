#!/usr/bin/env bash
# Which build of the library the till runs, as the doctor reports it: the
# file the programs took, with its size, modification time, SHA-256 and
# SONAME as the system's own tools see them, also for a copy cut short
# that the loader takes and cannot load.
# usage: doctor_identity_test.sh DOCTOR CONSOLE
set -u
doctor=$1
console=$2
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
enter_work_dir
mkdir bin
cp "$doctor" "$console" "$(dirname "$console")/libzelkpos.so" bin/
touch -d '2027-01-05 17:45:24 UTC' bin/libzelkpos.so

# identity JSON: the facts of stage 2's library.identity, one "name=value"
# a line, or nothing when there is none.
identity() {
  python3 -c '
import json, sys
for check in json.loads(sys.argv[1])["checks"]:
    if check["stage"] == 2 and check["code"] == "library.identity":
        for name, value in check["facts"].items(): print(f"{name}={value}")' "$1"
}

out=$(bin/signpad-doctor --json --no-port-open 2>/dev/null); rc=$?
facts=$(identity "$out")
lib=$work/bin/libzelkpos.so
expect "the stand-in taken: its path, size, time, digest and SONAME" \
  "$([ $rc = 0 ] && [ "$facts" = "path=$lib
size=$(stat -c %s "$lib")
modified=2027-01-05T17:45:24Z
sha256=$(sha256sum "$lib" | cut -d' ' -f1)
soname=$(readelf -d "$lib" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')" ]; echo $?)"
text=$(bin/signpad-doctor --no-port-open 2>/dev/null)
expect "the text report names it on stage 2, after the start" \
  "$(grep -A1 '^\[2\] 통과  불러옴: ' <<<"$text" | tail -n 1 | grep -qxF "[2] 정보  라이브러리 파일 $lib: $(stat -c %s "$lib")바이트, 수정 2027-01-05 17:45:24 UTC, SHA-256 $(sha256sum "$lib" | cut -d' ' -f1), SONAME libzelkpos.so"; echo $?)"

# A copy cut short: the start dies, and the file it died on is the one named.
mkdir vendor
head -c 20000 "$lib" > vendor/libzelkpos.so
out=$(LD_LIBRARY_PATH=$work/vendor bin/signpad-doctor --json --no-port-open 2>/dev/null); rc=$?
facts=$(identity "$out")
expect "a copy cut short: stage 1 fails, the cut file is named with its 20000 bytes" \
  "$([ $rc = 1 ] && grep -qxF "path=$work/vendor/libzelkpos.so" <<<"$facts" && grep -qxF 'size=20000' <<<"$facts" &&
     grep -qxF "sha256=$(sha256sum vendor/libzelkpos.so | cut -d' ' -f1)" <<<"$facts"; echo $?)"

# Nothing loaded: no file to name.
mv bin/libzelkpos.so bin/away.so
out=$(bin/signpad-doctor --json --no-port-open 2>/dev/null)
expect "no library anywhere: no identity" "$([ -z "$(identity "$out")" ]; echo $?)"
report
