#!/usr/bin/env bash
# scoutrel --version prints "scoutrel VERSION" alone and exits 0. The program
# runs in a network namespace of the test's own (needs root), as every start
# of it in the tests does.
#
#   VersionOptionTest.sh BIN_DIR VERSION
# CTest: lab.VersionOption LABELS lab TIMEOUT 20 SKIP_RETURN_CODE 77
set -uo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: a network namespace of the test's own needs root"
    exit 77
fi
output=$(unshare --net -- "$1/scoutrel" --version)
status=$?
[ "$status" = 0 ] || { echo "FAIL: --version ended with status $status"; exit 1; }
[ "$output" = "scoutrel $2" ] || { echo "FAIL: --version printed '$output', not 'scoutrel $2'"; exit 1; }
echo "PASS: $output"
