#!/usr/bin/env bash
# The real program used with the keyboard alone, in a network lab with three
# simulated devices, on a private Xvfb display, driven by real key presses
# (xdotool): Down chooses the first row, Ctrl+C puts its address on the
# clipboard (read back with xclip), Tab reaches Log In and Enter opens the
# device's page, F5 searches again, Escape ends the program. The URL opener
# is a recording stand-in on PATH.
#
#   KeyboardLabTest.sh BIN_DIR
# CTest: lab.MainWindowKeyboard LABELS lab TIMEOUT 150
# With SCOUTREL_FOCUS_SHOT set to a file name NAME.png, the window with the
# focus cue on Log In is saved there, and with the cue on the chosen row in
# NAME-list.png.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../lab/lab-window-session.sh
source "$here/lab/lab-window-session.sh"

[ "${1:-}" = --inside ] || lab_enter --devices 3 --timeout 120 -- "${BASH_SOURCE[0]}" "${1:?bin folder}"
bin=$2
shot=${SCOUTREL_FOCUS_SHOT:-}
trap lab_session_cleanup EXIT

lab_start_devices
lab_start_private_xvfb || fail "Xvfb did not start: $(cat "$LAB_DIR/xvfb.log")"

lab_program_files
lab_start_program
lab_wait_window
lab_wait_first_list
first=$(sed -n 1p "$report" | cut -f2)

# No window manager runs: the window gets the keyboard by hand.
xdotool windowfocus --sync "$window" || fail "the window did not take the keyboard"
key() {
    xdotool key "$@"
    sleep 0.3
}

# Down chooses the first row; Ctrl+C copies its address.
key Down
if [ -n "$shot" ]; then
    "$bin/scoutrel-screenshot" "${shot%.png}-list.png" "$window" 2>/dev/null || echo "note: no screenshot taken"
fi
key ctrl+c
copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
[ "$copied" = "$first" ] || fail "the clipboard holds '$copied', not the first row's address $first"

# Tab goes from the list to Log In, enabled by the row Down chose; Enter presses it.
key Tab
if [ -n "$shot" ]; then
    "$bin/scoutrel-screenshot" "$shot" "$window" 2>/dev/null || echo "note: no screenshot taken"
fi
key Return
for _ in $(seq 30); do grep -qx "http://$first" "$opened" 2>/dev/null && break; sleep 0.1; done
grep -qx "http://$first" "$opened" 2>/dev/null || fail "Enter on Log In did not open http://$first: $(cat "$opened" 2>/dev/null)"
kill -0 "$program_pid" 2>/dev/null || fail "Enter ended the program"

# F5 searches again: a new countdown ends with a new report.
rm -f "$report"
key F5
lab_wait_report "F5 did not start a new countdown"
[ "$(wc -l <"$report")" = 3 ] || fail "after F5: $(cat "$report")"

# Escape ends the program, with status 0.
key Escape
lab_wait_program_end 30 "Escape did not end the program"
[ "$program_status" = 0 ] || fail "the program ended with status $program_status"
echo "PASS: Down, Ctrl+C, Tab and Enter on Log In, F5, Escape"
