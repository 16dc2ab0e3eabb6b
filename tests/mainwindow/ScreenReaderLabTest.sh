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
# shellcheck source=../../lab/lab-window-session.sh
source "$here/lab/lab-window-session.sh"

[ "${1:-}" = --inside ] || lab_enter --devices 3 --timeout 120 -- "${BASH_SOURCE[0]}" "${1:?bin folder}"
bin=$2
trap lab_session_cleanup EXIT

lab_start_devices
lab_start_private_xvfb || fail "Xvfb did not start: $(cat "$LAB_DIR/xvfb.log")"

lab_program_files

# The session bus lives in the program's network namespace: its socket is an
# abstract one, which only that namespace reaches. The reader's library is a
# Debian package of the system's Python.
"$netlab" exec computer env DISPLAY="$DISPLAY" PATH="$stubs:$PATH" LANG=C.UTF-8 \
    SCOUTREL_BASE_DIR="$base" SCOUTREL_LIST_REPORT="$report" \
    dbus-run-session -- /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/ScreenReaderLabTest.py" \
    "$bin/scoutrel" "$opened" "$report" 2>&1 | grep -v '^dbus-daemon\|^SpiRegistry'
exit "${PIPESTATUS[0]}"
