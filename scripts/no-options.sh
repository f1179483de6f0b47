# Sourced by the commands that take no arguments but --help (run.sh, test.sh),
# after they define usage(): answers --help with the usage and status 0, and
# anything else with the usage on standard error and status 2, before the
# command starts anything.
# usage: takes_no_options NAME "$@"
takes_no_options() {
    local name=$1
    shift
    case "${1:-}" in
        "") ;;
        -h | --help) usage; exit 0 ;;
        *) echo "$name: unknown option '$1'" >&2; usage >&2; exit 2 ;;
    esac
    [ $# -le 1 ] || { echo "$name: unexpected argument '$2'" >&2; usage >&2; exit 2; }
}
