#!/usr/bin/env bash
# The real program under a real window manager (openbox on Xvfb), in a
# network lab with three simulated devices, started on a fresh account whose
# home has no ~/.local yet:
#   - the data home is created private (0700);
#   - xdotool finds the window by its exact name;
#   - after the window manager moved the window, a row click enables Log In,
#     Log In and My Storage open the device, and a drag by the top band moves
#     the window;
#   - Escape ends the window and the program;
#   - SIGTERM ends the program while the start-up message box is shown.
#
#   WindowManagerLabTest.sh BIN_DIR
# CTest: lab.WindowManagerEndToEnd LABELS lab TIMEOUT 180
set -uo pipefail
# Listings piped into grep are read to their end (no grep -q): with pipefail,
# an early exit of grep would fail the listing that fills the pipe.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../lab/lab-window-session.sh
source "$here/lab/lab-window-session.sh"

[ "${1:-}" = --inside ] || lab_enter --devices 3 --timeout 150 -- "${BASH_SOURCE[0]}" "${1:?bin folder}"
bin=$2

# A failure keeps a picture of the screen next to the build's bin folder.
failure_screenshot() {
    [ -n "${DISPLAY:-}" ] && "$bin/scoutrel-screenshot" "$LAB_DIR/failure.png" 2>/dev/null &&
        cp "$LAB_DIR/failure.png" "$(dirname "$bin")/window-manager-failure.png"
}
fail_hook=failure_screenshot

wm_pid=
cleanup() {
    lab_session_cleanup
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

lab_start_devices
lab_start_private_xvfb || fail "Xvfb did not start: $(cat "$LAB_DIR/xvfb.log")"

openbox --sm-disable >"$LAB_DIR/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null && break
    sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep "window id" >/dev/null || fail "openbox did not start: $(cat "$LAB_DIR/openbox.log")"

# Recording stand-ins for the desktop tools.
stubs="$LAB_DIR/stubs"
opened="$LAB_DIR/opened.txt"
for tool in xdg-open gio; do
    lab_recording_stub "$stubs/$tool" "$opened" "$tool"
done

# start HOME: the program on a fresh account.
start_program() {
    "$netlab" exec computer env -u SCOUTREL_BASE_DIR -u XDG_DATA_HOME -u XDG_RUNTIME_DIR \
        HOME="$1" DISPLAY="$DISPLAY" PATH="$stubs:$PATH" SCOUTREL_LIST_REPORT="$report" \
        "$bin/scoutrel" >>"$LAB_DIR/program.log" 2>&1 &
    program_pid=$!
}

# find_window NAME: the id of the window with exactly this name, found the
# way desktop tools look windows up.
find_window() {
    local id
    for _ in $(seq 300); do
        id=$(xdotool search --name "^$1\$" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.02
    done
    return 1
}

home="$LAB_DIR/home"
mkdir -p "$home"
report="$LAB_DIR/listed.txt"
start_program "$home"
window=$(find_window "Zelvo Roamvera") || fail "xdotool finds no window named 'Zelvo Roamvera': $(cat "$LAB_DIR/program.log")"
# The name in a standard encoding, and in UTF-8 for current tools.
xprop -id "$window" WM_NAME | grep -E '^WM_NAME\((STRING|COMPOUND_TEXT)\) = "Zelvo Roamvera"$' >/dev/null ||
    fail "WM_NAME is not a standard text: $(xprop -id "$window" WM_NAME)"
xprop -id "$window" _NET_WM_NAME | grep -x '_NET_WM_NAME(UTF8_STRING) = "Zelvo Roamvera"' >/dev/null ||
    fail "_NET_WM_NAME: $(xprop -id "$window" _NET_WM_NAME)"
for level in .local .local/share; do
    mode=$(stat -c %a "$home/$level" 2>/dev/null)
    [ "$mode" = 700 ] || fail "$home/$level has mode '${mode:-missing}', not 700"
done
[ -s "$home/.local/share/ZelvoSearchTools/WndLayoutInfo.xml" ] || fail "no layout file in the fresh data home"

# The window manager moves the window; the program only hears of it.
lab_locate_window
first_x=$X first_y=$Y
xdotool windowmove "$window" 211 97
for _ in $(seq 50); do
    lab_locate_window
    [ "$X" != "$first_x" ] || [ "$Y" != "$first_y" ] && break
    sleep 0.05
done
[ "$X" != "$first_x" ] || [ "$Y" != "$first_y" ] || fail "openbox did not move the window from $X,$Y"
echo "the window manager moved the window from $first_x,$first_y to $X,$Y"

lab_wait_first_list
first=$(sed -n 1p "$report" | cut -f2)
second=$(sed -n 2p "$report" | cut -f2)

click 100 "$(row_y 0)"
sleep 0.3
click 57 221  # Log In
for _ in $(seq 30); do grep -qx "xdg-open http://$first" "$opened" 2>/dev/null && break; sleep 0.1; done
grep -qx "xdg-open http://$first" "$opened" 2>/dev/null ||
    fail "after the move, row click and Log In did not open http://$first: $(cat "$opened" 2>/dev/null)"

# A drag by the top band moves the window by as much as the pointer moved.
# The window manager moves it (the program hands the press over) and
# follows the pointer from when it hears the request: the pause after the
# press is a hand's.
before_x=$X before_y=$Y
xdotool mousemove $((X + 200)) $((Y + 12)) mousedown 1 sleep 0.2
for step in 1 2 3 4 5 6; do
    xdotool mousemove $((X + 200 + step * 10)) $((Y + 12 + step * 5))
    sleep 0.05
done
xdotool mouseup 1
sleep 0.5
lab_locate_window
[ "$X" = $((before_x + 60)) ] && [ "$Y" = $((before_y + 30)) ] ||
    fail "the drag moved the window from $before_x,$before_y to $X,$Y, not by 60,30"

click 100 "$(row_y 1)"
sleep 0.3
click 267 221  # My Storage
for _ in $(seq 30); do grep -q "smb://$second/" "$opened" && break; sleep 0.1; done
grep -q "smb://$second/" "$opened" || fail "after the drag, My Storage did not open smb://$second/: $(cat "$opened")"

# Escape ends the window, and the program with it.
xdotool key Escape
lab_wait_program_end 50 "Escape did not end the program"
[ "$program_status" = 0 ] || fail "after Escape the program ended with status $program_status"

# A home where ~/.local is a plain file: the start-up message box; SIGTERM
# ends the program while it is shown.
broken="$LAB_DIR/broken-home"
mkdir -p "$broken"
echo "not a folder" >"$broken/.local"
start_program "$broken"
for _ in $(seq 300); do
    xwininfo -root -tree | grep '"Scoutrel"' >/dev/null && break
    sleep 0.02
done
xwininfo -root -tree | grep '"Scoutrel"' >/dev/null || fail "no start-up message box appeared: $(cat "$LAB_DIR/program.log")"
kill -TERM "$program_pid"
lab_wait_program_end 30 "SIGTERM did not end the program while its message box was shown"
echo "PASS: fresh data home 0700, found by name, moved by the window manager: Log In, drag, My Storage; Escape; SIGTERM at the message box"
