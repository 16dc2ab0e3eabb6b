#!/usr/bin/env bash
# How soon `scoutrel --watch` lists the device of a network that appears
# while it runs (needs root; not a test). In one lab with a device on each
# of the computer's two networks, each run starts --watch without the
# second network's address, waits for the first network's device, adds the
# address and times it until the second device's line. Prints every run and
# the median in milliseconds.
#   bench/interface-appear-bench.sh [RUNS]   (default 10)
# SCOUTREL_BUILD_DIR names the build folder (build): point it at another
# build to compare programs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(readlink -f "${SCOUTREL_BUILD_DIR:-build}")
runs=${1:-10}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [RUNS]" >&2; exit 2; }

if [ -z "${LAB_ID:-}" ]; then
    if [ ! -x "$build/bin/scoutrel" ] || [ ! -x "$build/bin/scoutrel-devsim" ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        cmake --build "$build" --target scoutrel scoutrel-devsim
    fi
    exec lab/netlab.sh --devices 1 --second-interface --timeout $((60 + runs * 30)) -- \
        env SCOUTREL_BUILD_DIR="$build" "$0" "$runs"
fi

# Inside the lab (the caller's namespace; the programs run in the lab's).
in_computer() { ip netns exec "$LAB_COMPUTER_NS" "$@"; }
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
}
trap cleanup EXIT
for device in 1 2; do
    "$LAB_NETLAB" exec "$device" "$build/bin/scoutrel-devsim" --no-alive --id "net-$device" \
        2>"$LAB_DIR/devsim-$device.log" &
    pids+=($!)
done
first=$LAB_DEVICE_1_IP
second=$LAB_DEVICE_2_IP
address="$LAB_COMPUTER_IP2/16"

times=()
for ((run = 1; run <= runs; run++)); do
    in_computer ip addr del "$address" dev "$LAB_COMPUTER_IF2" 2>/dev/null || true
    coproc WATCH { exec ip netns exec "$LAB_COMPUTER_NS" "$build/bin/scoutrel" --watch 2>/dev/null; }
    # shellcheck disable=SC2153  # set by coproc
    watch_pid=$WATCH_PID
    out=${WATCH[0]}
    ready=
    while read -r -t 10 line <&"$out"; do
        [[ " $line " == *" $first "* ]] && { ready=1; break; }
    done
    [ -n "$ready" ] || { echo "run $run: the first device was not listed" >&2; exit 1; }
    started=$EPOCHREALTIME
    in_computer ip addr add "$address" dev "$LAB_COMPUTER_IF2"
    listed=
    while read -r -t 15 line <&"$out"; do
        [[ " $line " == *" $second "* ]] && { listed=$EPOCHREALTIME; break; }
    done
    kill -INT "$watch_pid" 2>/dev/null
    wait "$watch_pid" 2>/dev/null || true
    [ -n "$listed" ] || { echo "run $run: the second network's device was not listed within 15 s" >&2; exit 1; }
    ms=$(awk -v a="$started" -v b="$listed" 'BEGIN { printf "%d", (b - a) * 1000 }')
    times+=("$ms")
    echo "run $run: ${ms} ms"
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%d\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }' <<<"$sorted")
echo "address appearing to the device's line in --watch, $runs runs: median ${median} ms," \
    "min $(head -1 <<<"$sorted") ms, max $(tail -1 <<<"$sorted") ms"
