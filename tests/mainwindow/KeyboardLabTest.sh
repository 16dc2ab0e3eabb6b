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
netlab="$here/lab/netlab.sh"

if [ "${1:-}" != "--inside" ]; then
    exec "$netlab" --devices 3 --timeout 120 -- "${BASH_SOURCE[0]}" --inside "${1:?bin folder}"
fi
bin=$2
shot=${SCOUTREL_FOCUS_SHOT:-}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# shellcheck source=../../lab/lab-window-session.sh
source "$here/lab/lab-window-session.sh"
trap lab_session_cleanup EXIT

lab_start_devices
lab_start_private_xvfb || fail "Xvfb did not start: $(cat "$LAB_DIR/xvfb.log")"

stubs="$LAB_DIR/stubs"
mkdir -p "$stubs"
opened="$LAB_DIR/opened.txt"
cat >"$stubs/xdg-open" <<STUB
#!/bin/sh
echo "\$*" >>"$opened"
STUB
chmod +x "$stubs/xdg-open"

base="$LAB_DIR/base"
mkdir -p "$base"
report="$LAB_DIR/listed.txt"
"$netlab" exec computer env DISPLAY="$DISPLAY" PATH="$stubs:$PATH" SCOUTREL_BASE_DIR="$base" \
    SCOUTREL_LIST_REPORT="$report" "$bin/scoutrel" >"$LAB_DIR/program.log" 2>&1 &
program_pid=$!

window=
for _ in $(seq 2000); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Zelvo Roamvera"/ {print $1; exit}')
    [ -n "$window" ] && break
    sleep 0.01
done
if [ -z "$window" ]; then
    state="has ended"
    kill -0 "$program_pid" 2>/dev/null && state="still runs"
    fail "no window appeared (the program $state); program log: $(cat "$LAB_DIR/program.log")"
fi

for _ in $(seq 150); do [ -e "$report" ] && break; sleep 0.1; done
[ -e "$report" ] || fail "the first countdown did not end"
[ "$(wc -l <"$report")" = 3 ] || fail "the window lists $(wc -l <"$report") devices, not 3: $(cat "$report")"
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
for _ in $(seq 150); do [ -e "$report" ] && break; sleep 0.1; done
[ -e "$report" ] || fail "F5 did not start a new countdown"
[ "$(wc -l <"$report")" = 3 ] || fail "after F5: $(cat "$report")"

# Escape ends the program, with status 0.
key Escape
for _ in $(seq 30); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "Escape did not end the program"
wait "$program_pid"
status=$?
program_pid=
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "PASS: Down, Ctrl+C, Tab and Enter on Log In, F5, Escape"
