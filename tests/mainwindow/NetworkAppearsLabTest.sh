#!/usr/bin/env bash
# The window follows the network: the real program in a lab with a device on
# each of the computer's two networks, on a private Xvfb display. The second
# network's address is added after the first countdown has ended; the window
# searches again by itself, adds the new network's device at the top, keeps
# the row the user selected and Log In enabled, and Refresh is never
# pressed. The URL opener is a recording stand-in on PATH.
#
#   NetworkAppearsLabTest.sh BIN_DIR
# CTest: lab.MainWindowSearchesANetworkThatAppears LABELS lab TIMEOUT 150
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../lab/lab-window-session.sh
source "$here/lab/lab-window-session.sh"

[ "${1:-}" = --inside ] || lab_enter --devices 1 --second-interface --timeout 120 -- "${BASH_SOURCE[0]}" "${1:?bin folder}"
bin=$2
trap lab_session_cleanup EXIT

ip -n "$LAB_COMPUTER_NS" addr del "$LAB_COMPUTER_IP2/16" dev "$LAB_COMPUTER_IF2" || fail "cannot remove $LAB_COMPUTER_IP2"
for i in 1 2; do lab_start_device "$i" --no-alive; done
lab_wait_devices_ready 2
lab_start_private_xvfb || fail "Xvfb did not start: $(cat "$LAB_DIR/xvfb.log")"

lab_program_files
lab_start_program
lab_wait_window
lab_locate_window

# The first countdown finds the device of the first network only.
lab_wait_report "the first countdown did not end"
[ "$(cat "$report")" = "$(printf 'travelbox-1\t198.18.1.1\tR1')" ] || fail "first countdown: $(cat "$report")"

# The user selects it; then the second network appears.
click 100 80
sleep 0.3
rm -f "$report"
ip -n "$LAB_COMPUTER_NS" addr add "$LAB_COMPUTER_IP2/16" dev "$LAB_COMPUTER_IF2" || fail "cannot add $LAB_COMPUTER_IP2"
sleep 3
"$bin/scoutrel-screenshot" "$(dirname "$bin")/mainwindow-network-appears.png" 2>/dev/null
lab_wait_report "the window did not search again by itself: $(cat "$LAB_DIR/program.log")"
expected=$(printf 'travelbox-2\t198.19.1.1\tR1\ntravelbox-1\t198.18.1.1\tR1')
[ "$(cat "$report")" = "$expected" ] || fail "after the network appeared: $(cat "$report")"

# The selected row stayed selected and Log In enabled: it opens that row.
click 57 221
sleep 0.5
grep -qx "http://198.18.1.1" "$opened" 2>/dev/null || fail "Log In did not open the selected row: $(cat "$opened" 2>/dev/null)"
echo "PASS: the new network's device was added at the top without Refresh; the selection and Log In stayed"
