#!/usr/bin/env bash
# with-xvfb.sh: an X server (Xvfb) of one's own, on a display number that the
# server chooses itself (the first one free).
#
#   with-xvfb.sh [XVFB-OPTION...] -- COMMAND [ARG...]
#       Starts Xvfb with the options, runs COMMAND with DISPLAY set to it,
#       stops the server when COMMAND ends (also on SIGINT and SIGTERM) and
#       exits with COMMAND's status; 1 when the server did not start.
#   source with-xvfb.sh; xvfb_start LOG [XVFB-OPTION...]; ...; xvfb_stop
#       The same for a script that does more on the display than run one
#       command: xvfb_start exports DISPLAY, keeps the server's pid in
#       xvfb_pid and its output in LOG; xvfb_stop ends the server.
#
# With -displayfd the server writes the display number to the given
# descriptor once it accepts clients, so nothing is guessed from lock files
# and no one else can take the number in between.

xvfb_pid=

# Fails, with the server stopped again, when no number arrives within ten
# seconds.
xvfb_start() {
    local log=$1 dir number=
    shift
    dir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX") || return 1
    if ! mkfifo "$dir/display"; then
        rm -rf "$dir"
        return 1
    fi
    Xvfb -displayfd 3 "$@" 3>"$dir/display" >"$log" 2>&1 &
    xvfb_pid=$!
    read -r -t 10 number <"$dir/display"
    rm -rf "$dir"
    if [ -z "$number" ]; then
        xvfb_stop
        return 1
    fi
    export DISPLAY=":$number"
}

xvfb_stop() {
    [ -n "$xvfb_pid" ] || return 0
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -uo pipefail
    options=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        options+=("$1")
        shift
    done
    if [ $# -lt 2 ]; then
        echo "usage: with-xvfb.sh [XVFB-OPTION...] -- COMMAND [ARG...]" >&2
        exit 2
    fi
    shift
    log=$(mktemp "${TMPDIR:-/tmp}/xvfb-log.XXXXXX") || exit 1
    trap 'xvfb_stop; rm -f "$log"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    if ! xvfb_start "$log" "${options[@]}"; then
        echo "with-xvfb.sh: Xvfb did not start:" >&2
        cat "$log" >&2
        exit 1
    fi
    "$@"
    exit $?
fi
