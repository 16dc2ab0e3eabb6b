#!/usr/bin/env bash
# The real program as a screen reader sees it, in a network lab with three
# simulated devices, on a private Xvfb display, with a private session bus
# on which the accessibility bus starts on demand: the window is read and
# driven through pyatspi (ScreenReaderLabTest.py). The URL opener is a
# recording stand-in on PATH.
#
#   ScreenReaderLabTest.sh BIN_DIR
# CTest: lab.MainWindowScreenReader LABELS lab TIMEOUT 150
# Prints the start-up time and the idle processor use with the bus.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
netlab="$here/lab/netlab.sh"

if [ "${1:-}" != "--inside" ]; then
    exec "$netlab" --devices 3 --timeout 120 -- "${BASH_SOURCE[0]}" --inside "${1:?bin folder}"
fi
bin=$2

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
mkdir -p "$stubs" "$LAB_DIR/base"
cat >"$stubs/xdg-open" <<STUB
#!/bin/sh
echo "\$*" >>"$LAB_DIR/opened.txt"
STUB
chmod +x "$stubs/xdg-open"

# The session bus lives in the program's network namespace: its socket is an
# abstract one, which only that namespace reaches. The reader's library is a
# Debian package of the system's Python.
"$netlab" exec computer env DISPLAY="$DISPLAY" PATH="$stubs:$PATH" LANG=C.UTF-8 \
    SCOUTREL_BASE_DIR="$LAB_DIR/base" SCOUTREL_LIST_REPORT="$LAB_DIR/listed.txt" \
    dbus-run-session -- /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/ScreenReaderLabTest.py" \
    "$bin/scoutrel" "$LAB_DIR/opened.txt" "$LAB_DIR/listed.txt" 2>&1 | grep -v '^dbus-daemon\|^SpiRegistry'
exit "${PIPESTATUS[0]}"
