#!/usr/bin/env bash
# One copy per user and display session, between real users: each user's
# second copy raises only that user's first copy, and names held by another
# user never keep a copy from starting. The copies are stand-ins that take
# the lock as the program does (scoutrel-instance-probe), run as other users
# through setpriv, in a network namespace of the test's own.
#
#   SingleInstanceUsersTest.sh BIN_DIR
# CTest: lab.SingleInstanceBetweenUsers LABELS lab TIMEOUT 60 SKIP_RETURN_CODE 77
set -uo pipefail

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: running copies as other users needs root"
    exit 77
fi
if [ "${1:-}" != "--inside" ]; then
    exec unshare --net -- "${BASH_SOURCE[0]}" --inside "${1:?bin folder}"
fi
bin=$2

work=$(mktemp -d /tmp/scoutrel-users-XXXXXX)
chmod 755 "$work"
probe_pids=()
cleanup() {
    for pid in "${probe_pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cp "$bin/scoutrel-instance-probe" "$work/probe"
chmod 755 "$work/probe"
alice=4701 bob=4702 mallory=4703
for user in $alice $bob $mallory; do
    install -d -m 700 -o $user -g $user "$work/$user" "$work/$user/runtime"
done
# A runtime folder others can write into, as a careless setup might give.
install -d -m 1777 "$work/shared"

as_user() {
    local user=$1; shift
    setpriv --reuid=$user --regid=$user --clear-groups "$@"
}

# start USER TAG NAME DISPLAY [RUNTIME]: one copy; its outcome in $got.
start() {
    local user=$1 tag=$2 name=$3 display=$4 runtime=${5:-}
    local outcome="$work/$user/$tag.outcome"
    env -i DISPLAY="$display" ${runtime:+XDG_RUNTIME_DIR="$runtime"} \
        setpriv --reuid=$user --regid=$user --clear-groups \
        "$work/probe" "$name" "$outcome" "$work/$user/$name.raised" >/dev/null 2>&1 &
    probe_pids+=($!)
    for _ in $(seq 100); do [ -s "$outcome" ] && break; sleep 0.05; done
    got=$(cat "$outcome" 2>/dev/null || echo "no outcome")
}

raises() {
    local file="$work/$1/$2.raised"
    sleep 0.3
    if [ -e "$file" ]; then wc -l <"$file"; else echo 0; fi
}

expect() {
    [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}

# Each user has a copy of their own, and a second copy raises only its own
# user's first copy; a second display session is a session of its own.
for place in abstract runtime; do
    name="users-$place"
    runtime_of() { if [ "$place" = runtime ]; then echo "$work/$1/runtime"; fi; }
    start $alice a1 "$name" :7 "$(runtime_of $alice)"
    expect "$place: alice's first copy" "$got" first
    start $bob b1 "$name" :7 "$(runtime_of $bob)"
    expect "$place: bob's first copy" "$got" first
    start $alice a2 "$name" :7 "$(runtime_of $alice)"
    expect "$place: alice's second copy" "$got" another
    expect "$place: raises of alice's copy" "$(raises $alice "$name")" 1
    expect "$place: raises of bob's copy" "$(raises $bob "$name")" 0
    start $bob b2 "$name" :7.0 "$(runtime_of $bob)"
    expect "$place: bob's second copy" "$got" another
    expect "$place: raises of bob's copy" "$(raises $bob "$name")" 1
    expect "$place: raises of alice's copy" "$(raises $alice "$name")" 1
    start $alice a3 "$name" :8 "$(runtime_of $alice)"
    expect "$place: alice on another display" "$got" first
done

# Mallory holds alice's abstract name: alice's copy is not raised into
# Mallory's program and starts anyway.
name=squatted
address=$(env -i DISPLAY=:7 setpriv --reuid=$alice --regid=$alice --clear-groups "$work/probe" --address "$name")
setpriv --reuid=$mallory --regid=$mallory --clear-groups "$work/probe" --squat "$address" "$work/$mallory/squat.ready" >/dev/null 2>&1 &
probe_pids+=($!)
for _ in $(seq 100); do [ -e "$work/$mallory/squat.ready" ] && break; sleep 0.05; done
[ -e "$work/$mallory/squat.ready" ] || fail "the squatter could not take the name"
start $alice s1 "$name" :7
expect "alice with her name held by mallory" "$got" unavailable

# Mallory fills a shared runtime folder with the file names alice's copy
# would use there: alice's copy does not use that folder and starts.
name=shared
for suffix in lock socket; do
    as_user $mallory sh -c "umask 0; : >'$work/shared/$name@:7.$suffix'"
done
start $alice r1 "$name" :7 "$work/shared"
expect "alice with a runtime folder open to others" "$got" first
start $alice r2 "$name" :7 "$work/shared"
expect "alice's second copy there" "$got" another

echo "PASS: one copy per user and display session; another user's names stop nothing"
