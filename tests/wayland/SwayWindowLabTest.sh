#!/usr/bin/env bash
# The real program on a Wayland desktop (sway headless, run by nobody, with
# real seat input through wayvnc), in a network lab with three simulated
# devices, either through Xwayland (MODE xwayland: DISPLAY set) or as a native
# Wayland client (MODE native: only WAYLAND_DISPLAY, no X display):
#   - the window opens floating at its own size (328 x 245); natively with the
#     application id of the desktop entry;
#   - a drag of the top band by 60,30 moves the window by 60,30 (the
#     compositor moves it; the program only asks);
#   - after the move, a row click and Log In open the device's page;
#   - with another window in front, a second copy (started with a launcher's
#     token) gives the first copy the focus, and ends; natively, one started
#     with a token the compositor never gave out does not;
#   - Escape from the seat's keyboard ends the window and the program;
#   - natively, SDL_VIDEODRIVER=wayland with DISPLAY set gives a Wayland
#     window as well.
#
#   SwayWindowLabTest.sh xwayland|native BIN_DIR
set -uo pipefail
# Listings piped into grep are read to their end (no grep -q): with pipefail,
# an early exit of grep would fail the listing that fills the pipe.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../lab/lab-window-session.sh
source "$here/lab/lab-window-session.sh"

[ "${1:-}" = --inside ] ||
    lab_enter --devices 3 --timeout 150 -- "${BASH_SOURCE[0]}" "${1:?xwayland or native}" "${2:?bin folder}"
mode=$2
bin=$3
case "$mode" in
    xwayland | native) ;;
    *) echo "mode must be xwayland or native, not '$mode'" >&2; exit 2 ;;
esac

# A failure names the mode and keeps a picture of the desktop next to the
# build's bin folder.
failure_screenshot() {
    if [ -n "${SWAY_DIR:-}" ] && sway_screenshot "$LAB_DIR/failure.png" 2>/dev/null; then
        cp "$LAB_DIR/failure.png" "$(dirname "$bin")/sway-$mode-failure.png"
    fi
}
fail_context=$mode
fail_hook=failure_screenshot

# shellcheck source=sway-session.sh
source "$here/tests/wayland/sway-session.sh"
# The session goes first: the lab's cleanup waits for every child.
cleanup() {
    sway_session_cleanup
    lab_session_cleanup
}
trap cleanup EXIT
# The lab's time limit ends this script with SIGTERM: clean up then too.
trap 'exit 143' TERM
trap 'exit 130' INT

lab_start_devices
sway_start "$bin/scoutrel" "$bin/scoutrel-activation-token" || fail "the Wayland session did not start"
# The SDL module where an installed program finds it: PREFIX/lib/scoutrel
# beside PREFIX/bin.
mkdir -p "$SWAY_DIR/lib/scoutrel" && cp "$bin/../lib/scoutrel/scoutrel-sdl.so" "$SWAY_DIR/lib/scoutrel/" ||
    fail "the SDL module was not copied into the session"

# Recording stand-ins for the desktop tools, where nobody may run them and
# write what they were asked.
stubs="$SWAY_DIR/stubs"
opened="$SWAY_DIR/home/opened.txt"
for tool in xdg-open gio; do
    lab_recording_stub "$stubs/$tool" "$opened" "$tool"
done
report="$SWAY_DIR/home/listed.txt"
SWAY_PATH="$stubs:/usr/bin:/bin"

# start_copy [VARIABLE=VALUE...]: a copy of the program in the session, for
# at most $copy_seconds when that is set.
copy_seconds=
start_copy() {
    local display=() limit=()
    [ "$mode" = native ] && display=(-u DISPLAY)
    [ -n "$copy_seconds" ] && limit=(timeout "$copy_seconds")
    as_nobody env "${display[@]}" SCOUTREL_LIST_REPORT="$report" "$@" "${limit[@]}" "$SWAY_DIR/bin/scoutrel"
}

start_copy >>"$LAB_DIR/program.log" 2>&1 &
program_pid=$!

name="Zelvo Roamvera"
for _ in $(seq 400); do
    info=$(sway_window "$name") && break
    sleep 0.05
done
[ -n "${info:-}" ] || fail "no window named '$name' appeared: $(cat "$LAB_DIR/program.log")"
read -r X Y W H focused shell app_id <<<"$info"
echo "the window: $info"
[ "$W $H" = "328 245" ] || fail "the window is $W x $H, not 328 x 245"
if [ "$mode" = native ]; then
    [ "$shell" = xdg_shell ] || fail "the window is not a native Wayland window: shell $shell"
    [ "$app_id" = io.scoutrel.Scoutrel ] || fail "the application id is '$app_id', not io.scoutrel.Scoutrel"
else
    [ "$shell" = xwayland ] || fail "the window is not an X11 window: shell $shell"
fi

lab_wait_first_list
first=$(sed -n 1p "$report" | cut -f2)

locate() {
    local rest
    read -r X Y W H focused rest <<<"$(sway_window "$name")"
}

# A drag by the top band: the compositor moves the window as far as the
# pointer moved. The pause after the press is a hand's: the move starts
# where the pointer is when the compositor hears the request.
locate
before_x=$X before_y=$Y
rfb move $((X + 200)) $((Y + 12)) sleep 0.1 down sleep 0.3 \
    move $((X + 210)) $((Y + 17)) sleep 0.05 move $((X + 230)) $((Y + 27)) sleep 0.05 \
    move $((X + 260)) $((Y + 42)) sleep 0.2 up || fail "wayvnc took no pointer input"
for _ in $(seq 20); do
    locate
    [ "$X" != "$before_x" ] && break
    sleep 0.05
done
[ "$X" = $((before_x + 60)) ] && [ "$Y" = $((before_y + 30)) ] ||
    fail "the drag moved the window from $before_x,$before_y to $X,$Y, not by 60,30"
echo "the drag moved the window from $before_x,$before_y to $X,$Y"

# After the move: a row click and Log In, where the window is now.
rfb move $((X + 100)) $((Y + $(row_y 0))) click sleep 0.3 move $((X + 57)) $((Y + 221)) click
for _ in $(seq 30); do grep -qx "xdg-open http://$first" "$opened" 2>/dev/null && break; sleep 0.1; done
grep -qx "xdg-open http://$first" "$opened" 2>/dev/null ||
    fail "after the move, row click and Log In did not open http://$first: $(cat "$opened" 2>/dev/null)"

# Another window takes the focus; a second copy, started as a launcher
# starts programs (with a token from the compositor, or a startup id),
# gives it back to the first and ends.
as_nobody xmessage -center "in front" >/dev/null 2>&1 &
thief=$!
for _ in $(seq 100); do
    locate
    [ "$focused" = 0 ] && sway_window xmessage >/dev/null && break
    sleep 0.05
done
[ "$focused" = 0 ] || fail "the other window did not take the focus"
if [ "$mode" = native ]; then
    # The window is activated with the launcher's token, not one of its own:
    # a token the compositor never gave out brings it nothing.
    copy_seconds=20 start_copy XDG_ACTIVATION_TOKEN=not-a-token >>"$LAB_DIR/second.log" 2>&1 ||
        fail "the second copy with an unknown token did not end: $(cat "$LAB_DIR/second.log")"
    sleep 1
    locate
    [ "$focused" = 0 ] || fail "a token the compositor never gave out brought the window the focus"
    token=$(as_nobody timeout 10 "$SWAY_DIR/bin/scoutrel-activation-token") || fail "no activation token from sway"
    launcher=(XDG_ACTIVATION_TOKEN="$token")
else
    launcher=(DESKTOP_STARTUP_ID="scoutrel-test-launch_TIME$(date +%s)")
fi
copy_seconds=20 start_copy "${launcher[@]}" >>"$LAB_DIR/second.log" 2>&1
status=$?
[ "$status" = 0 ] || fail "the second copy ended with status $status: $(cat "$LAB_DIR/second.log")"
for _ in $(seq 60); do
    locate
    [ "$focused" = 1 ] && break
    sleep 0.05
done
[ "$focused" = 1 ] || fail "the second copy did not give the first the focus"
kill "$thief" 2>/dev/null
wait "$thief" 2>/dev/null

# Escape from the seat's keyboard ends the window, and the program with it.
rfb move $((X + 150)) $((Y + 150)) sleep 0.2 key Escape
lab_wait_program_end 50 "Escape did not end the program"
[ "$program_status" = 0 ] ||
    fail "after Escape the program ended with status $program_status: $(cat "$LAB_DIR/program.log")"

# With an X display too, SDL_VIDEODRIVER=wayland still makes it a Wayland
# window, and one that appears.
if [ "$mode" = native ]; then
    as_nobody env SDL_VIDEODRIVER=wayland "$SWAY_DIR/bin/scoutrel" >>"$LAB_DIR/program.log" 2>&1 &
    program_pid=$!
    info=
    for _ in $(seq 400); do
        info=$(sway_window "$name") && break
        sleep 0.05
    done
    [ -n "$info" ] || fail "with SDL_VIDEODRIVER=wayland and DISPLAY set no window appeared"
    read -r X Y W H focused shell app_id <<<"$info"
    [ "$shell" = xdg_shell ] || fail "with SDL_VIDEODRIVER=wayland the window is not a Wayland window: $shell"
    rfb move $((X + 150)) $((Y + 150)) sleep 0.2 key Escape
    lab_wait_program_end 50 "Escape did not end the program started with SDL_VIDEODRIVER=wayland"
fi
echo "PASS ($mode): floating at 328 x 245, dragged by 60,30 by the compositor, Log In after the move, focus back from a second copy, Escape"
