#!/usr/bin/env bash
# Signs Windows programs, DLLs and installers in place with the till's own
# code-signing certificate (Authenticode, osslsigncode), from these settings:
#   SIGNPAD_SIGN_PKCS12          a PKCS#12 file (.p12/.pfx) with key and certificate
#   SIGNPAD_SIGN_PASSWORD_FILE   a file holding its password (or the key's), if it has one
#   SIGNPAD_SIGN_KEY, SIGNPAD_SIGN_CERT   or a private key and its certificate (PEM/DER)
#   SIGNPAD_SIGN_TIMESTAMP_URL   an RFC 3161 time-stamping server; none: no time stamp
# None set: nothing is signed, and the status is 0. The password reaches
# osslsigncode as a file name (-readpass), never on a command line or in a log.
# usage: windows-sign.sh FILE...
#        windows-sign.sh --enabled   status 0: set and usable, 1: not set
# A setting that cannot work (a file missing, half a pair) is status 2.
set -euo pipefail

pkcs12=${SIGNPAD_SIGN_PKCS12:-}
key=${SIGNPAD_SIGN_KEY:-}
cert=${SIGNPAD_SIGN_CERT:-}
pass=${SIGNPAD_SIGN_PASSWORD_FILE:-}
ts=${SIGNPAD_SIGN_TIMESTAMP_URL:-}

fail() { echo "windows-sign: $*" >&2; exit 2; }

if [ -z "$pkcs12$key$cert" ]; then
  [ "${1:-}" = --enabled ] && exit 1
  exit 0
fi
if [ -n "$pkcs12" ]; then
  [ -z "$key$cert" ] || fail "set SIGNPAD_SIGN_PKCS12 or SIGNPAD_SIGN_KEY with SIGNPAD_SIGN_CERT, not both"
  [ -r "$pkcs12" ] || fail "SIGNPAD_SIGN_PKCS12: cannot read $pkcs12"
  credentials=(-pkcs12 "$pkcs12")
else
  [ -n "$key" ] && [ -n "$cert" ] || fail "SIGNPAD_SIGN_KEY and SIGNPAD_SIGN_CERT go together"
  [ -r "$key" ] || fail "SIGNPAD_SIGN_KEY: cannot read $key"
  [ -r "$cert" ] || fail "SIGNPAD_SIGN_CERT: cannot read $cert"
  credentials=(-certs "$cert" -key "$key")
fi
if [ -n "$pass" ]; then
  [ -r "$pass" ] || fail "SIGNPAD_SIGN_PASSWORD_FILE: cannot read $pass"
  credentials+=(-readpass "$pass")
fi
[ "${1:-}" = --enabled ] && exit 0
command -v osslsigncode >/dev/null || fail "osslsigncode is missing (apt-get install osslsigncode)"
stamp=()
[ -n "$ts" ] && stamp=(-ts "$ts")

for file in "$@"; do
  signed=$file.signing
  # osslsigncode's own output can name its inputs, never the password: it
  # is kept anyway, shown only when signing fails.
  if ! log=$(osslsigncode sign "${credentials[@]}" -h sha256 -n SignPadTest "${stamp[@]}" \
               -in "$file" -out "$signed" 2>&1); then
    rm -f "$signed"
    printf '%s\n' "$log" >&2
    fail "could not sign $file"
  fi
  mv -f "$signed" "$file"
done
