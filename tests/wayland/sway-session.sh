# A Wayland desktop for window tests: sway headless, run by an ordinary user
# (nobody) inside the lab's computer namespace, with Xwayland for X11
# clients, wayvnc for real seat input (tests/wayland/rfb-input.py sends it
# pointer and keyboard events), swaymsg for the window tree and grim for
# screenshots. Sourced from inside the lab (netlab.sh has set LAB_DIR); the
# caller sets $netlab and calls sway_session_cleanup from its EXIT trap.
#
# After sway_start:
#   SWAY_DIR                a folder every user may enter: bin/ (programs
#                           copied for nobody), home/ and runtime/ (nobody's)
#   SWAY_SOCKET             sway's IPC socket
#   SWAY_WAYLAND_DISPLAY    the Wayland socket's name in runtime/
#   SWAY_X_DISPLAY          Xwayland's display
# The output is 1024 x 512 pixels: wayvnc's absolute pointer positions are
# fractions of the output's size, and these two powers of two keep every
# whole pixel whole on the way.

sway_pid=
SWAY_DIR=
SWAY_VNC_PORT=5900
sway_here=$(dirname "${BASH_SOURCE[0]}")

sway_session_cleanup() {
    if [ -n "$sway_pid" ]; then
        kill "$sway_pid" 2>/dev/null
        for _ in $(seq 30); do kill -0 "$sway_pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$sway_pid" 2>/dev/null
        sway_pid=
    fi
    [ -n "$SWAY_DIR" ] && rm -rf "$SWAY_DIR"
    SWAY_DIR=
}

# as_nobody COMMAND...: runs COMMAND as nobody in the lab's computer
# namespace, in the session (Wayland, X display, nobody's home and runtime
# folder) and with nothing else from the caller's environment but PATH.
as_nobody() {
    "$netlab" exec computer setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i PATH="${SWAY_PATH:-/usr/bin:/bin}" HOME="$SWAY_DIR/home" XDG_RUNTIME_DIR="$SWAY_DIR/runtime" \
        WAYLAND_DISPLAY="$SWAY_WAYLAND_DISPLAY" DISPLAY="$SWAY_X_DISPLAY" "$@"
}

# sway_start PROGRAM...: starts the session and copies the programs (paths)
# into $SWAY_DIR/bin; fails with a line on stderr when a part did not start.
sway_start() {
    SWAY_DIR=$(mktemp -d /tmp/scoutrel-sway-XXXXXX) || return 1
    chmod 755 "$SWAY_DIR"
    mkdir -p "$SWAY_DIR/bin" "$SWAY_DIR/home" "$SWAY_DIR/runtime"
    cp "$@" "$SWAY_DIR/bin/"
    chown nobody:nogroup "$SWAY_DIR/home" "$SWAY_DIR/runtime"
    chmod 700 "$SWAY_DIR/home" "$SWAY_DIR/runtime"
    cat >"$SWAY_DIR/sway.config" <<CONFIG
output HEADLESS-1 resolution 1024x512 position 0 0
focus_on_window_activation focus
xwayland force
exec wayvnc 127.0.0.1 $SWAY_VNC_PORT
exec sh -c 'echo "\$DISPLAY" >"\$XDG_RUNTIME_DIR/x-display"'
CONFIG
    "$netlab" exec computer setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i PATH=/usr/bin:/bin HOME="$SWAY_DIR/home" XDG_RUNTIME_DIR="$SWAY_DIR/runtime" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$SWAY_DIR/sway.config" >"$LAB_DIR/sway.log" 2>&1 &
    sway_pid=$!
    local socket
    for _ in $(seq 200); do
        socket=$(find "$SWAY_DIR/runtime" -maxdepth 1 -name 'sway-ipc.*.sock' 2>/dev/null | head -1)
        [ -n "$socket" ] && [ -s "$SWAY_DIR/runtime/x-display" ] && break
        sleep 0.05
    done
    if [ -z "$socket" ] || [ ! -s "$SWAY_DIR/runtime/x-display" ]; then
        echo "sway did not start: $(cat "$LAB_DIR/sway.log")" >&2
        return 1
    fi
    SWAY_SOCKET=$socket
    SWAY_X_DISPLAY=$(cat "$SWAY_DIR/runtime/x-display")
    SWAY_WAYLAND_DISPLAY=$(basename "$(find "$SWAY_DIR/runtime" -maxdepth 1 -type s -name 'wayland-*' | head -1)")
    for _ in $(seq 100); do
        rfb sleep 0 2>/dev/null && return 0
        sleep 0.05
    done
    echo "wayvnc does not answer: $(cat "$LAB_DIR/sway.log")" >&2
    return 1
}

# rfb STEP...: pointer and keyboard input through wayvnc (rfb-input.py steps).
rfb() {
    "$netlab" exec computer python3 "$sway_here/rfb-input.py" 127.0.0.1 "$SWAY_VNC_PORT" "$@"
}

# sway_window NAME: "X Y WIDTH HEIGHT FOCUSED SHELL APP_ID" of the window
# with this exact title (X, Y: where its content is on the output; FOCUSED:
# 1 or 0; APP_ID: - when it has none); fails when there is none.
sway_window() {
    swaymsg -s "$SWAY_SOCKET" -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(node):
    if node.get("name") == sys.argv[1] and node.get("pid"):
        r, w = node["rect"], node["window_rect"]
        print(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"], int(node["focused"]),
              node.get("shell"), node.get("app_id") or "-")
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
sys.exit(1)' "$1"
}

# sway_screenshot FILE: the whole output, as a PNG.
sway_screenshot() {
    as_nobody grim - >"$1"
}
