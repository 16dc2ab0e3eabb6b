#!/usr/bin/env bash
# The real program end to end, in a network lab with three simulated devices,
# on a private Xvfb display, driven by synthetic mouse input (xdotool). The
# URL opener and the GIO tool are recording stand-ins on PATH, so nothing is
# opened for real.
#
#   MainWindowLabTest.sh BIN_DIR
# CTest: lab.MainWindowEndToEnd LABELS lab TIMEOUT 150
# Prints the measured start-up time, resident memory and idle processor use.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../lab/lab-window-session.sh
source "$here/lab/lab-window-session.sh"

[ "${1:-}" = --inside ] || lab_enter --devices 3 --timeout 120 -- "${BASH_SOURCE[0]}" "${1:?bin folder}"
bin=$2
trap lab_session_cleanup EXIT

lab_start_devices
lab_start_private_xvfb || fail "Xvfb did not start: $(cat "$LAB_DIR/xvfb.log")"

# Recording stand-ins for the desktop tools: the URL opener's in opened.txt,
# the GIO tool's in gio.txt.
lab_program_files
lab_recording_stub "$stubs/gio" "$LAB_DIR/gio.txt" gio

started=$(date +%s%N)
lab_start_program

# Time to the first painted window: until the window is mapped on the display.
lab_wait_window
shown=$(date +%s%N)
echo "measured: start to first window on screen: $(( (shown - started) / 1000000 )) ms"

lab_locate_window
[ "$WIDTH" = 328 ] && [ "$HEIGHT" = 245 ] || fail "window is ${WIDTH}x${HEIGHT}, not 328x245"

# The first countdown lists all three devices.
lab_wait_first_list
for i in 1 2 3; do grep -q "^travelbox-$i	198.18.$i.1	" "$report" || fail "travelbox-$i missing: $(cat "$report")"; done
"$bin/scoutrel-screenshot" "$(dirname "$bin")/mainwindow-lab.png" 2>/dev/null
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$program_pid/status")
echo "measured: resident memory after the first countdown: ${rss} kB"
read -r -a stat1 <"/proc/$program_pid/stat"
sleep 5
read -r -a stat2 <"/proc/$program_pid/stat"
ticks=$(( (stat2[13] + stat2[14]) - (stat1[13] + stat1[14]) ))
echo "measured: processor time while idle for 5 s: $(( ticks * 1000 / $(getconf CLK_TCK) )) ms"

first=$(sed -n 1p "$report" | cut -f2)
second=$(sed -n 2p "$report" | cut -f2)

click 100 "$(row_y 0)"
sleep 0.3
click 57 221  # Log In
sleep 0.5
grep -qx "http://$first" "$opened" 2>/dev/null || fail "Log In did not open http://$first: $(cat "$opened" 2>/dev/null)"

xdotool mousemove $((X + 100)) $((Y + $(row_y 1))) click --repeat 2 --delay 60 1
sleep 0.6
grep -qx "http://$second" "$opened" || fail "double-click did not open http://$second: $(cat "$opened")"

click 267 221  # My Storage (on the row selected by the double-click)
for _ in $(seq 30); do grep -qx "smb://$second/" "$opened" && break; sleep 0.1; done
grep -qx "smb://$second/" "$opened" || fail "My Storage did not open smb://$second/: $(cat "$opened")"

# A device that leaves (byebye) is gone after the next Refresh.
kill "${device_pids[0]}"
wait "${device_pids[0]}" 2>/dev/null
sleep 0.5
rm -f "$report"
click 166 221  # Refresh
lab_wait_report "the second countdown did not end"
grep -q "^travelbox-1	" "$report" && fail "travelbox-1 is still listed after Refresh"
[ "$(wc -l <"$report")" = 2 ] || fail "after Refresh: $(cat "$report")"

# The close button ends the process.
click 305 15
lab_wait_program_end 30 "the close button did not end the program"
[ "$program_status" = 0 ] || fail "the program ended with status $program_status"
echo "PASS: three devices listed, Log In, double-click, My Storage, byebye and Refresh, close"
