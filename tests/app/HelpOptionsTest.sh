#!/usr/bin/env bash
# Every mode of scoutrel has a --help of its own: the mode's usage and each of
# its options on stdout, nothing on stderr, exit 0. A bad argument gets one
# line that names it, the mode's usage and a pointer to that --help, on
# stderr, and exit 2. The programs run in a network namespace of the test's
# own (needs root), as every start of them in the tests does.
#
#   HelpOptionsTest.sh BIN_DIR
# CTest: lab.HelpOptions LABELS lab TIMEOUT 60 SKIP_RETURN_CODE 77
set -uo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: a network namespace of the test's own needs root"
    exit 77
fi
bin=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# PROGRAM "ARGS" USAGE_START OPTION...: ARGS --help shows USAGE_START first and
# names every OPTION.
expect_help() {
    local program=$1 args=$2 usage=$3
    shift 3
    local output status
    # shellcheck disable=SC2086  # ARGS is a list of words
    output=$(unshare --net -- timeout 10 "$bin/$program" $args --help 2>"$err")
    status=$?
    [ "$status" = 0 ] || fail "$program $args --help ended with status $status"
    [ -s "$err" ] && fail "$program $args --help wrote on stderr: $(cat "$err")"
    [[ "$output" == "$usage"* ]] || fail "$program $args --help does not start with '$usage': $output"
    local option
    for option in "$@"; do
        grep -qe "^  \(-., \)\?$option\b" <<<"$output" || fail "$program $args --help does not list $option"
    done
}

expect_help scoutrel "" "Usage: scoutrel [MODE" --list --watch --diagnose --check-layout --help --version
expect_help scoutrel --list "Usage: scoutrel --list [--wait SECONDS] [--json] [--log FILE] [--probe ADDRESS]..." \
    --wait --json --log --probe --help
expect_help scoutrel --watch "Usage: scoutrel --watch [--json] [--probe ADDRESS]..." --json --probe --help
expect_help scoutrel --diagnose "Usage: scoutrel --diagnose [--wait SECONDS] [--json] [--probe ADDRESS]..." \
    --wait --json --probe --help
expect_help scoutrel --check-layout "Usage: scoutrel --check-layout FILE [--dialog N] [--section NAME] [--json]" \
    --dialog --section --json --help
expect_help scoutrel-devsim "" "Usage: scoutrel-devsim" --count --address --fault --send-raw --verbose --help
expect_help lab_listen "" "Usage: lab_listen" --port --group --timeout --help

# PROGRAM "ARGS" MESSAGE HINT: ARGS is refused with exit 2 and MESSAGE, the
# usage and HINT on stderr, and nothing on stdout.
expect_refusal() {
    local program=$1 args=$2 message=$3 hint=$4
    local output status
    # shellcheck disable=SC2086
    output=$(unshare --net -- timeout 10 "$bin/$program" $args 2>"$err")
    status=$?
    [ "$status" = 2 ] || fail "$program $args ended with status $status, not 2"
    [ -z "$output" ] || fail "$program $args wrote on stdout: $output"
    [ "$(sed -n 1p "$err")" = "$message" ] || fail "$program $args: first line '$(sed -n 1p "$err")', not '$message'"
    [[ "$(sed -n 2p "$err")" == "Usage: "* ]] || fail "$program $args: no usage line: $(cat "$err")"
    [ "$(sed -n 3p "$err")" = "$hint" ] || fail "$program $args: last line '$(sed -n 3p "$err")', not '$hint'"
}

expect_refusal scoutrel "--frobnicate" "scoutrel: unknown option '--frobnicate'" \
    "Try 'scoutrel --help' for more information."
expect_refusal scoutrel "--list --json --watch" "scoutrel: unknown option '--watch' for --list" \
    "Try 'scoutrel --list --help' for more information."
expect_refusal scoutrel "--watch --wait 3" "scoutrel: unknown option '--wait' for --watch" \
    "Try 'scoutrel --watch --help' for more information."
expect_refusal scoutrel "--check-layout --dialog 2x a.xml" "scoutrel: --dialog needs a number, not '2x'" \
    "Try 'scoutrel --check-layout --help' for more information."
expect_refusal scoutrel-devsim "--count 0" "scoutrel-devsim: --count needs a whole number from 1 to 4096" \
    "Try 'scoutrel-devsim --help' for more information."
expect_refusal lab_listen "--timeout 1" "lab_listen: --port is required" \
    "Try 'lab_listen --help' for more information."

[ "$failures" = 0 ] || exit 1
echo "PASS: every mode's --help and the refusal of bad arguments"
