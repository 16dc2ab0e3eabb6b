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
netlab="$here/lab/netlab.sh"

if [ "${1:-}" != "--inside" ]; then
    exec "$netlab" --devices 1 --second-interface --timeout 120 -- "${BASH_SOURCE[0]}" --inside "${1:?bin folder}"
fi
bin=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# shellcheck source=../../lab/lab-window-session.sh
source "$here/lab/lab-window-session.sh"
trap lab_session_cleanup EXIT

ip -n "$LAB_COMPUTER_NS" addr del "$LAB_COMPUTER_IP2/16" dev "$LAB_COMPUTER_IF2" || fail "cannot remove $LAB_COMPUTER_IP2"
for i in 1 2; do
    "$netlab" exec "$i" "$bin/scoutrel-devsim" --host "travelbox-$i" --no-alive \
        --id "5ca1ab1e-0000-4000-8000-00000000000$i" --ready-file "$LAB_DIR/device-$i.ready" \
        >"$LAB_DIR/device-$i.log" 2>&1 &
    device_pids+=($!)
done
for _ in $(seq 50); do
    [ -f "$LAB_DIR/device-1.ready" ] && [ -f "$LAB_DIR/device-2.ready" ] && break
    sleep 0.1
done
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
# shellcheck disable=SC2034  # ended by lab_session_cleanup
program_pid=$!

window=
for _ in $(seq 2000); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Zelvo Roamvera"/ {print $1; exit}')
    [ -n "$window" ] && break
    sleep 0.01
done
[ -n "$window" ] || fail "no window appeared; program log: $(cat "$LAB_DIR/program.log")"
info=$(xwininfo -id "$window")
X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }

# The first countdown finds the device of the first network only.
for _ in $(seq 150); do [ -e "$report" ] && break; sleep 0.1; done
[ -e "$report" ] || fail "the first countdown did not end"
[ "$(cat "$report")" = "$(printf 'travelbox-1\t198.18.1.1\tR1')" ] || fail "first countdown: $(cat "$report")"

# The user selects it; then the second network appears.
click 100 80
sleep 0.3
rm -f "$report"
ip -n "$LAB_COMPUTER_NS" addr add "$LAB_COMPUTER_IP2/16" dev "$LAB_COMPUTER_IF2" || fail "cannot add $LAB_COMPUTER_IP2"
sleep 3
"$bin/scoutrel-screenshot" "$(dirname "$bin")/mainwindow-network-appears.png" 2>/dev/null
for _ in $(seq 150); do [ -e "$report" ] && break; sleep 0.1; done
[ -e "$report" ] || fail "the window did not search again by itself: $(cat "$LAB_DIR/program.log")"
expected=$(printf 'travelbox-2\t198.19.1.1\tR1\ntravelbox-1\t198.18.1.1\tR1')
[ "$(cat "$report")" = "$expected" ] || fail "after the network appeared: $(cat "$report")"

# The selected row stayed selected and Log In enabled: it opens that row.
click 57 221
sleep 0.5
grep -qx "http://198.18.1.1" "$opened" 2>/dev/null || fail "Log In did not open the selected row: $(cat "$opened" 2>/dev/null)"
echo "PASS: the new network's device was added at the top without Refresh; the selection and Log In stayed"
