# Shared steps of the scripts that run the windowed program inside a network
# lab: entering the lab, three simulated devices, a private X display, the
# program with recording stand-ins for the desktop tools, its window and its
# list, and the cleanup of everything they started. Sourced before the lab
# is entered: it sets $netlab (the lab script), and lab_enter runs the
# caller again inside the lab (where netlab.sh has set LAB_DIR). The caller
# sets $bin (the build's bin folder) and installs lab_session_cleanup as its
# EXIT trap.

# shellcheck source=with-xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/with-xvfb.sh"

netlab="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/netlab.sh"
device_pids=()
program_pid=

# lab_enter NETLAB-OPTION... -- SCRIPT ARG...: runs SCRIPT again inside a new
# lab made with the options, with --inside before its arguments, so that the
# script can tell the two runs apart; the lab's status is the script's.
lab_enter() {
    local options=()
    while [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    shift
    local script=$1
    shift
    exec "$netlab" "${options[@]}" -- "$script" --inside "$@"
}

# fail MESSAGE: the test failed; says why on stderr and exits 1. A caller
# that tells its runs apart sets fail_context (shown after FAIL), and one
# that can save more for a look afterwards names a function in fail_hook,
# which runs before the exit.
fail_context=
fail_hook=
fail() {
    echo "FAIL${fail_context:+ ($fail_context)}: $*" >&2
    [ -n "$fail_hook" ] && "$fail_hook"
    exit 1
}

# Ends the program (given time to shut down in order), the devices and the
# display; each only when it was started.
lab_session_cleanup() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null
        for _ in $(seq 30); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$program_pid" 2>/dev/null
    fi
    for pid in "${device_pids[@]}"; do kill "$pid" 2>/dev/null; done
    xvfb_stop
    wait 2>/dev/null
}

# lab_start_device N [DEVSIM-OPTION...]: starts the simulated device
# travelbox-N in device namespace N, with the given options, its output in
# the lab's device-N.log; it says it is ready in device-N.ready.
lab_start_device() {
    local i=$1
    shift
    "$netlab" exec "$i" "$bin/scoutrel-devsim" --host "travelbox-$i" "$@" \
        --id "5ca1ab1e-0000-4000-8000-00000000000$i" --ready-file "$LAB_DIR/device-$i.ready" \
        >"$LAB_DIR/device-$i.log" 2>&1 &
    device_pids+=($!)
}

# lab_wait_devices_ready N: waits up to 5 s until devices 1 to N have each
# said they are ready.
lab_wait_devices_ready() {
    local i ready
    for _ in $(seq 50); do
        ready=1
        for i in $(seq "$1"); do [ -f "$LAB_DIR/device-$i.ready" ] || ready=0; done
        [ "$ready" = 1 ] && break
        sleep 0.1
    done
}

# Starts the simulated devices travelbox-1 to travelbox-3, one in each device
# namespace, optionally with the given products (one per device), and waits
# until each has said it is ready.
lab_start_devices() {
    local products=("$@")
    local i
    for i in 1 2 3; do
        local product=()
        [ -n "${products[i-1]:-}" ] && product=(--product "${products[i-1]}")
        lab_start_device "$i" "${product[@]}"
    done
    lab_wait_devices_ready 3
}

# Starts a private Xvfb (lab/with-xvfb.sh) with its output in the lab's
# xvfb.log and exports DISPLAY.
lab_start_private_xvfb() {
    xvfb_start "$LAB_DIR/xvfb.log" -screen 0 640x400x24 -nolisten tcp
}

# lab_recording_stub FILE RECORD [NAME]: writes FILE as a stand-in for a
# desktop tool that only appends its arguments to RECORD, after NAME and a
# space when NAME is given, so that a test sees what would have been opened
# and nothing is opened for real. Every user may run it.
lab_recording_stub() {
    mkdir -p "$(dirname "$1")"
    printf '#!/bin/sh\necho "%s$*" >>"%s"\n' "${3:+$3 }" "$2" >"$1"
    chmod 755 "$1"
}

# Sets the lab's files for a run of the program: stubs, a folder for the
# front of PATH with a recording stand-in for the URL opener (xdg-open) that
# appends the URLs to opened; base, the program's configuration folder (made
# here); and report, where the program writes its list after each countdown.
lab_program_files() {
    stubs="$LAB_DIR/stubs"
    opened="$LAB_DIR/opened.txt"
    base="$LAB_DIR/base"
    report="$LAB_DIR/listed.txt"
    mkdir -p "$base"
    lab_recording_stub "$stubs/xdg-open" "$opened"
}

# Starts the program in the lab's computer namespace on $DISPLAY, with the
# stand-ins of lab_program_files first on PATH, its configuration in $base
# and its list in $report, and its output in the lab's program.log. Sets
# program_pid, so that lab_session_cleanup ends it.
lab_start_program() {
    "$netlab" exec computer env DISPLAY="$DISPLAY" PATH="$stubs:$PATH" SCOUTREL_BASE_DIR="$base" \
        SCOUTREL_LIST_REPORT="$report" "$bin/scoutrel" >"$LAB_DIR/program.log" 2>&1 &
    program_pid=$!
}

# Waits until the program's window is mapped on the display (given up to
# 20 s: a loaded machine may start it slowly) and sets window to its id. When
# none appears, fails with whether the program still runs and its log.
lab_wait_window() {
    window=
    for _ in $(seq 2000); do
        window=$(xwininfo -root -tree 2>/dev/null | awk '/"Zelvo Roamvera"/ {print $1; exit}')
        [ -n "$window" ] && return 0
        sleep 0.01
    done
    local state="has ended"
    kill -0 "$program_pid" 2>/dev/null && state="still runs"
    fail "no window appeared (the program $state); program log: $(cat "$LAB_DIR/program.log")"
}

# Sets X and Y to where the content of $window is on the screen, and WIDTH
# and HEIGHT to its size.
lab_locate_window() {
    local info
    info=$(xwininfo -id "$window")
    X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    # shellcheck disable=SC2034  # WIDTH and HEIGHT are the caller's to check
    WIDTH=$(awk '/Width:/ {print $2}' <<<"$info")
    # shellcheck disable=SC2034
    HEIGHT=$(awk '/Height:/ {print $2}' <<<"$info")
}

# click X Y [BUTTON]: a click (of button 1 unless told) at X,Y in the window
# as lab_locate_window last found it.
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"; }

# row_y ROW: the height in the window of the list's row ROW (from 0); row 0
# lies just below the list's header (list at 10,50).
row_y() { echo $((50 + 30 + 19 * $1)); }

# lab_wait_report MESSAGE: waits up to 15 s (a countdown takes ten) for the
# program's list in $report, and fails with MESSAGE when none came.
lab_wait_report() {
    for _ in $(seq 150); do [ -e "$report" ] && break; sleep 0.1; done
    [ -e "$report" ] || fail "$1"
}

# Waits for the first countdown's list, which names all three devices.
lab_wait_first_list() {
    lab_wait_report "the first countdown did not end"
    [ "$(wc -l <"$report")" = 3 ] || fail "the window lists $(wc -l <"$report") devices, not 3: $(cat "$report")"
}

# lab_wait_program_end TENTHS MESSAGE: waits up to TENTHS tenths of a second
# for the program to end, and fails with MESSAGE when it still runs. Sets
# program_status to how it ended and clears program_pid, as nothing is left
# to clean up.
lab_wait_program_end() {
    for _ in $(seq "$1"); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$program_pid" 2>/dev/null; then
        fail "$2"
    fi
    wait "$program_pid"
    # shellcheck disable=SC2034  # the caller's to check
    program_status=$?
    program_pid=
}
