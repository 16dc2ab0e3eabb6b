#!/usr/bin/env bash
# The toolkit's windows as a screen reader sees them: the probe dialog on a
# private Xvfb display with a private session bus, on which the
# accessibility bus is started on demand, read and driven through pyatspi
# (AccessibilityBusTest.py).
#
#   AccessibilityBusTest.sh BIN_DIR
# CTest: platform.AccessibilityBus LABELS window TIMEOUT 90
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
probe=${1:?bin folder}/accessible-dialog-probe
# The reader's library is a Debian package of the system's Python.
exec "$here/../../lab/with-xvfb.sh" -screen 0 640x400x24 -nolisten tcp -- \
    dbus-run-session -- /usr/bin/python3 "$here/AccessibilityBusTest.py" "$probe"
