#!/usr/bin/env bash
# Runs every fuzz target (every CTest test labelled 'fuzz' of the sanitizer
# tree that ./test builds) for MINUTES minutes, all of them at the same time
# and at the lowest priority, then prints the inputs each one ran. Not part
# of ./test. Each target keeps its seeds and corpus arguments; new inputs go
# to its corpus folder in the build tree, crashing ones next to its log.
#   bench/fuzz.sh MINUTES
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -ne 1 || ! $1 =~ ^[0-9]+$ || $1 -eq 0 ]]; then
    echo "Usage: bench/fuzz.sh MINUTES" >&2
    exit 2
fi
seconds=$(($1 * 60))
build=${SCOUTREL_ASAN_BUILD_DIR:-build/asan}

# The tree as ./test configures it.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DSCOUTREL_ENGINE_ONLY=ON -DSCOUTREL_FUZZ=ON "-DSCOUTREL_SANITIZE=address;undefined" >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }

# Name, working folder and command of every fuzz test, one per line, fields
# separated by tabs and the command's arguments by the unit separator.
targets=$(ctest --test-dir "$build" -L fuzz --show-only=json-v1 | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    folder = next((p["value"] for p in test.get("properties", []) if p["name"] == "WORKING_DIRECTORY"), ".")
    print(test["name"], folder, "\x1f".join(test["command"]), sep="\t")
')
[ -n "$targets" ] || { echo "fuzz.sh: no fuzz targets in $build" >&2; exit 1; }

names=$(cut -f1 <<<"$targets" | tr '\n' ' ')
# shellcheck disable=SC2086
nice -n 19 cmake --build "$build" --target $names

mkdir -p "$build/fuzz-logs"
logs=$(cd "$build/fuzz-logs" && pwd)
pids=()
while IFS=$'\t' read -r name folder command; do
    IFS=$'\x1f' read -r -a argv <<<"$command"
    # The test's own bounds give way to the time given here.
    args=()
    for a in "${argv[@]:1}"; do
        [[ $a == -runs=* || $a == -max_total_time=* ]] || args+=("$a")
    done
    (cd "$folder" && exec nice -n 19 "${argv[0]}" "${args[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$logs/$name-" >"$logs/$name.log" 2>&1) &
    pids+=("$!:$name")
done <<<"$targets"

echo "Fuzzing ${names}for $1 minute(s); logs in $logs"
status=0
printf '%-26s %14s %10s  %s\n' TARGET EXECUTIONS PER-SECOND RESULT
for entry in "${pids[@]}"; do
    pid=${entry%%:*}
    name=${entry#*:}
    result=ok
    wait "$pid" || { result="FAILED (see $logs/$name.log)"; status=1; }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$logs/$name.log" | tail -1)
    printf '%-26s %14s %10s  %s\n' "$name" "${runs:-?}" "${rate:-?}" "$result"
done
exit $status
