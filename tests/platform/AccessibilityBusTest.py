"""The probe dialog read and driven as a screen reader does (pyatspi).

Checks the tree (frame by its title, status text, table rows and cells,
buttons with their states), the actions (press on a button, activate on a
row), and the events a reader speaks: the focus moving on Tab, a row
selected with Down, the status text changing.

    AccessibilityBusTest.py PROBE       (on a display, in a session bus)
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


class Events:
    """AT-SPI events of the probe, collected while the test pumps GLib."""

    def __init__(self, kinds):
        self.seen = []
        for kind in kinds:
            pyatspi.Registry.registerEventListener(self.seen.append, kind)

    def wait_for(self, what, test, seconds=5.0):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while GLib.MainContext.default().iteration(False):
                pass
            for event in self.seen:
                try:
                    if test(event):
                        return event
                except Exception:  # a source gone since: not this one
                    pass
            time.sleep(0.02)
        fail("no event: %s; seen: %s" % (what, [(e.type, e.source.name) for e in self.seen if e.source]))


def find_app(name, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    fail("the program is not on the accessibility bus")


def states(accessible):
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def by_role(root, role):
    return pyatspi.findAllDescendants(root, lambda a: a is not None and a.getRole() == role)


def expect_line(probe, wanted):
    line = probe.stdout.readline().strip()
    if line != wanted:
        fail("the probe said %r, not %r" % (line, wanted))


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def main():
    probe = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        expect_line(probe, "ready")
        events = Events(["object:state-changed:focused", "object:state-changed:selected",
                         "object:property-change:accessible-name"])
        app = find_app("accessible-dialog-probe")

        # The tree: the frame by its title, its status text, rows and cells, buttons.
        frames = [c for c in app if c is not None and c.getRole() == pyatspi.ROLE_FRAME]
        if [f.name for f in frames] != ["Probe Frame"]:
            fail("frames: %s" % [f.name for f in frames])
        frame = frames[0]
        if not {"active", "showing"} <= states(frame):
            fail("frame states: %s" % states(frame))
        status = by_role(frame, pyatspi.ROLE_STATUS_BAR)
        if [s.name for s in status] != ["Waiting 10s"]:
            fail("status texts: %s" % [s.name for s in status])
        if status[0].getAttributes() != ["live:polite", "container-live:polite"]:
            fail("the status text is no polite live region: %s" % status[0].getAttributes())
        table = by_role(frame, pyatspi.ROLE_TABLE)[0]
        if "focused" not in states(table):
            fail("the list does not have the focus: %s" % states(table))
        rows = [[cell.name for cell in row] for row in table]
        want = [["box-%d" % i, "198.18.%d.1" % i] for i in (1, 2, 3)]
        if rows != want:
            fail("rows: %s" % rows)
        buttons = {b.name: b for b in by_role(frame, pyatspi.ROLE_PUSH_BUTTON)}
        if sorted(buttons) != ["Log In", "Storage"]:
            fail("buttons: %s" % sorted(buttons))
        if "enabled" not in states(buttons["Log In"]) or "enabled" in states(buttons["Storage"]):
            fail("button states: Log In %s, Storage %s" % (states(buttons["Log In"]), states(buttons["Storage"])))

        # Actions: press a button, activate a row.
        press = buttons["Log In"].queryAction()
        if press.nActions != 1 or press.getName(0) != "press":
            fail("Log In's actions: %d %s" % (press.nActions, press.getName(0)))
        press.doAction(0)
        expect_line(probe, "command 31")
        activate = table[1].queryAction()
        if activate.getName(0) != "activate":
            fail("a row's action is %s" % activate.getName(0))
        activate.doAction(0)
        expect_line(probe, "activated 1")

        # Events: Down selects the first row, Tab moves the focus to Log In
        # (the disabled button is passed by), the status text changes.
        window = subprocess.run(["xdotool", "search", "--name", "^Probe Frame$"], capture_output=True,
                                text=True, check=True).stdout.split()[0]
        xdotool("windowfocus", "--sync", window)
        xdotool("key", "Home")
        events.wait_for("row 1 selected", lambda e: e.type == "object:state-changed:selected" and
                        e.detail1 == 1 and e.source.name == "box-1, 198.18.1.1")
        xdotool("key", "Tab")
        events.wait_for("focus on Log In", lambda e: e.type == "object:state-changed:focused" and
                        e.detail1 == 1 and e.source.name == "Log In" and
                        e.source.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        probe.stdin.write("label Waiting 9s\n")
        probe.stdin.flush()
        events.wait_for("the status text", lambda e: e.type.startswith("object:property-change:accessible-name")
                        and e.source.getRole() == pyatspi.ROLE_STATUS_BAR and e.source.name == "Waiting 9s")

        xdotool("key", "Escape")
        if probe.wait(timeout=10) != 0:
            fail("the probe ended with status %d" % probe.returncode)
    finally:
        if probe.poll() is None:
            probe.kill()
    print("PASS: frame, status text, rows, buttons and states, press and activate, "
          "selection, focus and text events")


main()
