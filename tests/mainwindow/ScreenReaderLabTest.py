"""The program's window read and driven as a screen reader does (pyatspi).

The frame by its title, the rows' texts once the first countdown is over,
the buttons and their states, Log In pressed through its action after a row
was chosen through the list's selection, a focus event when Tab moves to Log
In, the countdown's text spoken when it changes, Escape ending the program.

    ScreenReaderLabTest.py PROGRAM OPENED-FILE REPORT-FILE
        (on a display, in a session bus, in the lab's namespace)
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pump():
    while GLib.MainContext.default().iteration(False):
        pass


def wait_until(what, test, seconds=15.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        try:
            result = test()
        except Exception:  # an object gone while it was read: ask again
            result = None
        if result:
            return result
        time.sleep(0.05)
    fail("gave up waiting for " + what)


def states(accessible):
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def by_role(root, role):
    return pyatspi.findAllDescendants(root, lambda a: a is not None and a.getRole() == role)


def main():
    program, opened, report = sys.argv[1:4]
    seen = []
    for kind in ("object:state-changed:focused", "object:property-change:accessible-name"):
        pyatspi.Registry.registerEventListener(seen.append, kind)
    started = time.monotonic()
    proc = subprocess.Popen([program])
    try:
        def frame_on_bus():
            for app in pyatspi.Registry.getDesktop(0):
                for child in app or []:
                    if child is not None and child.getRole() == pyatspi.ROLE_FRAME and child.name == "Zelvo Roamvera":
                        return child
            return None
        def window_on_screen():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zelvo Roamvera$"],
                                   capture_output=True, text=True).stdout.split()
            return found[0] if found else None
        window = wait_until("the window on the screen", window_on_screen, 20)
        print("measured: start to first window on screen, with an accessibility bus: %d ms" %
              ((time.monotonic() - started) * 1000))
        frame = wait_until("the frame on the bus", frame_on_bus)
        print("measured: start to the frame on the accessibility bus: %d ms" % ((time.monotonic() - started) * 1000))

        # The rows' texts, once the first countdown is over.
        wait_until("the end of the first countdown", lambda: os.path.exists(report), 20)
        listed = [line.split("\t") for line in open(report).read().splitlines()]
        table = by_role(frame, pyatspi.ROLE_TABLE)[0]
        rows = wait_until("three rows", lambda: [[c.name for c in row] for row in table] if table.childCount == 3 else None)
        if rows != listed:
            fail("the reader's rows %s differ from the window's %s" % (rows, listed))
        if "focused" not in states(table):
            fail("the device list does not have the focus: %s" % states(table))

        def cpu_ms():
            fields = open("/proc/%d/stat" % proc.pid).read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) * 1000 // os.sysconf("SC_CLK_TCK")
        before = cpu_ms()
        time.sleep(5)
        print("measured: processor time while idle for 5 s, on the accessibility bus: %d ms" % (cpu_ms() - before))

        # The buttons, named by the layout, and their states.
        buttons = {b.name: b for b in by_role(frame, pyatspi.ROLE_PUSH_BUTTON)}
        for name, enabled in (("Log In", False), ("Refresh", True), ("My Storage", False)):
            if name not in buttons:
                fail("no button %r among %s" % (name, sorted(buttons)))
            if ("enabled" in states(buttons[name])) != enabled:
                fail("%s: %s" % (name, states(buttons[name])))
        labels = [l.name for l in by_role(frame, pyatspi.ROLE_LABEL)]
        if "Device List" not in labels:
            fail("labels: %s" % labels)

        # A row chosen through the list's selection enables Log In, which is
        # then pressed through its action.
        table.querySelection().selectChild(0)
        login = buttons["Log In"]
        wait_until("Log In enabled", lambda: "enabled" in states(login))
        action = login.queryAction()
        if action.getName(0) != "press":
            fail("Log In's action is %r" % action.getName(0))
        action.doAction(0)
        wait_until("the page of the first row", lambda: os.path.exists(opened) and
                   ("http://%s" % listed[0][1]) in open(opened).read().split())

        # Tab moves the focus from the list to Log In: the reader hears it.
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        del seen[:]
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        wait_until("a focus event on Log In", lambda: any(
            e.type == "object:state-changed:focused" and e.detail1 == 1 and e.source.name == "Log In" for e in seen))

        # The countdown speaks: Refresh through its action, then its text changes.
        buttons["Refresh"].queryAction().doAction(0)
        wait_until("the countdown's text", lambda: any(
            e.type.startswith("object:property-change:accessible-name") and
            e.source.getRole() == pyatspi.ROLE_STATUS_BAR and "9s" in e.source.name for e in seen))

        subprocess.run(["xdotool", "key", "Escape"], check=True)
        if proc.wait(timeout=10) != 0:
            fail("the program ended with status %d" % proc.returncode)
    finally:
        if proc.poll() is None:
            proc.kill()
    print("PASS: frame, rows, buttons and states, Log In pressed by its action, focus on Tab, countdown text")


main()
