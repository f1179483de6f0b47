# Sourced: ensure_runtime_dir gives the programs a runtime directory of the
# user's own, mode 0700, as Qt wants one (it warns on standard error
# without, as under su or in a container). The session's is kept when it is
# such a directory; otherwise a new one is made by mktemp (never one that
# was there before) and exported as XDG_RUNTIME_DIR. RUNTIME_DIR_MADE is
# then its path, for the caller to remove; empty when none was made.
ensure_runtime_dir() {
    RUNTIME_DIR_MADE=
    if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -d "$XDG_RUNTIME_DIR" ] && [ -O "$XDG_RUNTIME_DIR" ] &&
        [ "$(stat -L -c %a "$XDG_RUNTIME_DIR")" = 700 ]; then
        return 0
    fi
    RUNTIME_DIR_MADE=$(mktemp -d "${TMPDIR:-/tmp}/signpadtest-runtime.XXXXXX") || return 1
    XDG_RUNTIME_DIR=$RUNTIME_DIR_MADE
    export XDG_RUNTIME_DIR
}
