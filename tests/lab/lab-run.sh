#!/usr/bin/env bash
# lab-run.sh: runs a lab test program's GoogleTest tests, each in a lab of
# its own.
#
#   lab-run.sh PLAN PROGRAM ARG...
#
# With --gtest_list_tests among the ARGs the program only lists its tests;
# it then runs at once, without a lab, so that the build can list every lab
# program's tests and register each of them as a CTest test. Otherwise the
# test named by --gtest_filter=NAME runs inside the computer's namespace of a
# fresh lab that netlab.sh makes with the options PLAN gives for NAME.
#
# PLAN has one line per shell pattern of test names: PATTERN OPTION...
# The last line whose pattern matches NAME gives the options, so a plan
# starts with the program's own options (pattern *) and goes on with those
# of single tests or suites.
set -euo pipefail

plan=$1 program=$2
shift 2

test=
for arg; do
    case $arg in
        --gtest_list_tests) exec "$program" "$@" ;;
        --gtest_filter=*) test=${arg#--gtest_filter=} ;;
    esac
done
if [[ -z $test ]]; then
    echo "lab-run.sh: no --gtest_filter=NAME for $program" >&2
    exit 2
fi

found=false
options=()
while read -r pattern rest; do
    [[ -z $pattern || $pattern == \#* ]] && continue
    # shellcheck disable=SC2053  # the pattern is matched as a pattern
    if [[ $test == $pattern ]]; then
        found=true
        read -ra options <<<"$rest"
    fi
done <"$plan"
if ! $found; then
    echo "lab-run.sh: $plan gives no lab for $test" >&2
    exit 1
fi
exec "$(dirname "$0")/../../lab/netlab.sh" "${options[@]}" --in-computer --timeout 60 -- "$program" "$@"
