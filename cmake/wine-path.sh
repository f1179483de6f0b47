#!/bin/sh
# Runs a Windows program under wine with extra DLL folders on its PATH.
# usage: wine-path.sh DIR[:DIR...] COMMAND...   (Unix folders; wine's Z: is /)
dirs=$1
shift
WINEPATH=$(printf '%s' "$dirs" | sed 's#:#;#g; s#/#\\#g; s#^#Z:#; s#;#;Z:#g')
export WINEPATH
exec "$@"
