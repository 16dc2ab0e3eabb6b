#!/usr/bin/env bash
# first-device-bench.sh: how soon the window shows the first device, in a
# network lab with one simulated device (needs root; not a test). Each start
# is timed by bench_first_paint from the program's exec: to its first
# painted pixel, and to the moment the list's first row is drawn (the
# device appears at the window's first merge of what the search found).
# Programs given on the command line are started in turn, so that two
# builds (before and after a change) are compared in one run.
#
#   bench/first-device-bench.sh [RUNS] [PROGRAM...]   (default 7, this build's program)
#
# Prints each figure and the medians per program.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=../lab/lab-window-session.sh
source "$here/lab/lab-window-session.sh"

if [ "${1:-}" != --inside ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "first-device-bench: needs root (a network lab)" >&2
        exit 1
    fi
    build=${SCOUTREL_BUILD_DIR:-$here/build}
    runs=${1:-7}
    shift || true
    programs=("$@")
    [ ${#programs[@]} -eq 0 ] && programs=("$build/bin/scoutrel")
    for i in "${!programs[@]}"; do programs[i]=$(readlink -f "${programs[i]}"); done
    lab_enter --devices 1 --timeout $((60 + runs * ${#programs[@]} * 15)) -- "${BASH_SOURCE[0]}" \
        "$(readlink -f "$build/bin")" "$runs" "${programs[@]}"
fi
bin=$2
runs=$3
shift 3
programs=("$@")
trap lab_session_cleanup EXIT

lab_start_device 1
lab_wait_devices_ready 1
lab_start_private_xvfb || fail "Xvfb did not start: $(cat "$LAB_DIR/xvfb.log")"
lab_program_files

# The list's first row in the window: the list lies at 10,50, its header
# takes 18 pixels and a row 15.
row_area="12,70,280,12"

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

declare -A paint_ms row_ms
for ((run = 0; run < runs; run++)); do
    for program in "${programs[@]}"; do
        line=$("$netlab" exec computer env DISPLAY="$DISPLAY" PATH="$stubs:$PATH" SCOUTREL_BASE_DIR="$base" \
            "$bin/bench_first_paint" --area-change "$row_area" --timeout 15 -- "$program" 2>>"$LAB_DIR/program.log")
        paint=${line#*first-paint-ms=}
        row=${line#*area-change-ms=}
        paint_ms[$program]+=" ${paint%% *}"
        row_ms[$program]+=" ${row%% *}"
    done
done

echo "first-device-bench: exec to the first paint and to the first device's row ($runs runs each)"
for program in "${programs[@]}"; do
    # shellcheck disable=SC2086  # the figures are separate words
    printf '%s\n  first paint ms:%s (median %s)\n  first row ms:%s (median %s)\n' "$program" \
        "${paint_ms[$program]}" "$(median ${paint_ms[$program]})" "${row_ms[$program]}" "$(median ${row_ms[$program]})"
done
