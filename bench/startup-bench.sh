#!/usr/bin/env bash
# startup-bench.sh: how fast the window program shows its first pixels,
# next to xmessage, the lightest X program at hand, in one run on a private
# Xvfb (needs root; not a test). Both programs are started the same way by
# bench_first_paint: in a network namespace of their own with only the
# loopback interface up (so the search engine sends nothing on a real
# network), timed from their exec to the first painted pixel of their window.
#
#   bench/startup-bench.sh [WARM_RUNS] [COLD_RUNS]     (default 7 and 3)
#
# Warm starts alternate between the two programs; each cold start follows a
# drop of the page cache (only when /proc/sys/vm/drop_caches is writable).
# Prints each figure, the medians and the ratio program / xmessage (with the
# processor time each had used by its first paint, a figure less shaken by
# other work on the machine), then the
# program's resident memory once its first countdown is over and the
# processor time it uses while idle after it. The figures of one run belong
# together; compare ratios, not times, between runs on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SCOUTREL_BUILD_DIR:-build}
warm_runs=${1:-7}
cold_runs=${2:-3}

if [ "$(id -u)" -ne 0 ]; then
    echo "startup-bench: needs root (a network namespace for each start)" >&2
    exit 1
fi
xmessage=$(command -v xmessage) || {
    echo "startup-bench: xmessage is missing (Debian package x11-utils)" >&2
    exit 1
}
if [ ! -x "$build/bin/scoutrel" ] || [ ! -x "$build/bin/bench_first_paint" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --target scoutrel bench_first_paint
fi
watch=$(readlink -f "$build/bin/bench_first_paint")

# shellcheck source=../lab/with-xvfb.sh
source lab/with-xvfb.sh
scratch=$(mktemp -d "${TMPDIR:-/tmp}/startup-bench.XXXXXX")
trap 'xvfb_stop; rm -rf "$scratch"' EXIT
# The program is measured as it is installed: without its debugging
# sections, which the package strips (a start with a cold page cache would
# otherwise read part of them along with the code, as xmessage's never
# does). Its private files stay where the copy looks for them.
mkdir -p "$scratch/bin" "$scratch/lib"
program=$scratch/bin/scoutrel
objcopy --strip-debug "$build/bin/scoutrel" "$program"
if [ -d "$build/lib/scoutrel" ]; then ln -s "$(readlink -f "$build/lib/scoutrel")" "$scratch/lib/scoutrel"; fi
# A black root: a window that is mapped but not yet painted is one colour.
if ! xvfb_start "$scratch/xvfb.log" -screen 0 800x600x24 -nolisten tcp -br; then
    echo "startup-bench: Xvfb did not start" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
fi
# The program writes its configuration folder into a data home of its own
# here, so warm starts find last start's files as a user's would.
mkdir -m 0700 "$scratch/home" "$scratch/runtime"
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime
unset XDG_DATA_HOME

# Prints the first-paint time of one start and the processor time the
# program had used by then, in milliseconds. A start that failed (a busy
# server may refuse a connection now and then) is tried again, twice.
first_paint() {
    local line wall cpu attempt
    for attempt in 1 2 3; do
        line=$("$watch" --netns -- "$@" 2>>"$scratch/programs.log") && break
        if ((attempt == 3)); then
            echo "startup-bench: no first paint for $1 (see below)" >&2
            tail -5 "$scratch/programs.log" >&2
            exit 1
        fi
    done
    wall=${line#first-paint-ms=}
    cpu=${line#*cpu-ms=}
    echo "${wall%% *} ${cpu%% *}"
}

drop_caches() {
    sync
    echo 3 >/proc/sys/vm/drop_caches
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Runs both programs RUNS times, alternating which goes first, and prints
# the figures and their medians.
compare() {
    local kind=$1 runs=$2 drop=$3 i wall cpu
    local ours=() theirs=() ours_cpu=() theirs_cpu=()
    for ((i = 0; i < runs; i++)); do
        for who in $((i % 2)) $((1 - i % 2)); do
            $drop && drop_caches
            if ((who == 0)); then
                read -r wall cpu < <(first_paint "$program")
                ours+=("$wall")
                ours_cpu+=("$cpu")
            else
                read -r wall cpu < <(first_paint "$xmessage" "Scoutrel start-up benchmark")
                theirs+=("$wall")
                theirs_cpu+=("$cpu")
            fi
        done
    done
    printf '%-5s scoutrel ms: %s\n' "$kind" "${ours[*]}"
    printf '%-5s xmessage ms: %s\n' "$kind" "${theirs[*]}"
    awk -v k="$kind" -v n="$runs" -v a="$(median "${ours[@]}")" -v b="$(median "${theirs[@]}")" \
        -v c="$(median "${ours_cpu[@]}")" -v d="$(median "${theirs_cpu[@]}")" \
        'BEGIN { printf "%-5s median of %d: scoutrel %.1f ms, xmessage %.1f ms, ratio %.2f (processor time %.1f and %.1f ms)\n", k, n, a, b, a / b, c, d }'
}

echo "startup-bench: exec to first painted pixel on Xvfb ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
# One start before the figures writes the configuration folder once.
first_paint "$program" >/dev/null
compare warm "$warm_runs" false
if [ -w /proc/sys/vm/drop_caches ]; then
    compare cold "$cold_runs" true
else
    echo "cold  skipped: /proc/sys/vm/drop_caches is not writable"
fi

# The first countdown ends 10 s after the window's first paint.
line=$("$watch" --netns --after 11 --idle 5 -- "$program" 2>>"$scratch/programs.log")
rss=${line#*rss-kb=}
idle=${line#*idle-cpu-ms=}
awk -v r="${rss%% *}" -v c="${idle%% *}" \
    'BEGIN { printf "after the countdown: resident %.1f MB, processor time in 5 s idle %d ms\n", r / 1024, c }'
