#!/usr/bin/env bash
# The installed program and port-67 helper carry the hardening Debian builds
# its packages with, as `hardening-check` (devscripts) sees it: position
# independent, stack protector, fortified C library calls, read-only
# relocations with immediate binding, stack clash protection and control
# flow protection. Both the installation as it is and a stripped one (as in
# the package) are checked, in a scratch prefix that is removed afterwards.
#
#   HardeningTest.sh BUILD_DIR HELPER_BUILT(0|1)
set -uo pipefail

build_dir=$1
helper_built=$2

if ! command -v hardening-check >/dev/null; then
    echo "FAIL: hardening-check is not installed (package devscripts; scripts/install-deps.sh installs it)" >&2
    exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/scoutrel-hardening-test.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT

failures=0
for variant in plain strip; do
    prefix=$scratch/$variant
    strip=()
    [ "$variant" = strip ] && strip=(--strip)
    if ! cmake --install "$build_dir" --prefix "$prefix" "${strip[@]}" >"$scratch/install.log" 2>&1; then
        cat "$scratch/install.log" >&2
        echo "FAIL: cmake --install $variant" >&2
        failures=$((failures + 1))
        continue
    fi
    programs=("$prefix/bin/scoutrel")
    [ "$helper_built" = 1 ] && programs+=("$prefix/lib/scoutrel/scoutrel-port67")
    for program in "${programs[@]}"; do
        label="${program#"$prefix"/} ($variant)"
        # A failing check exits non-zero and its line says "no".
        if out=$(hardening-check "$program" 2>&1) && ! grep -q ': no' <<<"$out"; then
            echo "ok: $label"
        else
            echo "FAIL: $label" >&2
            failures=$((failures + 1))
        fi
        sed 's/^/  /' <<<"$out"
    done
done

if [ $failures -ne 0 ]; then
    echo "$failures program(s) lack hardening" >&2
    exit 1
fi
echo "the installed program and helper are hardened"
