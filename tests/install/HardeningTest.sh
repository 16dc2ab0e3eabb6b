#!/usr/bin/env bash
# The installed program and port-67 helper carry the hardening Debian builds
# its packages with, as `hardening-check` (devscripts) sees it: position
# independent, stack protector, fortified C library calls, read-only
# relocations with immediate binding, stack clash protection and control
# flow protection. Both the installation as it is and a stripped one (as in
# the package) are checked, in a scratch prefix that is removed afterwards.
#
# The control-flow mark (the IBT and SHSTK properties) of an executable is
# kept by the linker only when every object in it has it, the C library's
# start files included. Where those lack it (Debian 12), no program can
# carry the mark whatever it is compiled with; there the check is that the
# program's code has the landing instructions (endbr64) that -fcf-protection
# puts there, and hardening-check is asked for the rest.
#
#   HardeningTest.sh BIN_DIR VERSION
# CTest: install.Hardening LABELS install TIMEOUT 120
#
# Like every shell test it finds the build folder in SCOUTREL_BINARY_DIR;
# the helper is expected when the build made it (BIN_DIR/scoutrel-port67).
set -uo pipefail

build_dir=${SCOUTREL_BINARY_DIR:?the build folder}
helper_built=0
[ -e "${1:?the bin folder}/scoutrel-port67" ] && helper_built=1

if ! command -v hardening-check >/dev/null; then
    echo "FAIL: hardening-check is not installed (package devscripts; scripts/install-deps.sh installs it)" >&2
    exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/scoutrel-hardening-test.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT

# Whether the start files linked into every program carry the mark.
libc_marked=1
start_files=$(cc -print-file-name=Scrt1.o)
if command -v readelf >/dev/null && ! readelf -n "$start_files" 2>/dev/null | grep -q 'IBT'; then
    libc_marked=0
    echo "note: $start_files has no control-flow mark: the code of each program is checked instead"
fi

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
        options=()
        [ $libc_marked = 0 ] && options=(--nocfprotection)
        # A failing check exits non-zero and its line says "no".
        if out=$(hardening-check "${options[@]}" "$program" 2>&1) &&
            ! grep -v 'Control flow integrity' <<<"$out" | grep -q ': no'; then
            echo "ok: $label"
        else
            echo "FAIL: $label" >&2
            failures=$((failures + 1))
        fi
        sed 's/^/  /' <<<"$out"
        if [ $libc_marked = 0 ] && [ $variant = plain ]; then
            # The program's own code is compiled with the protection: its
            # main function (global, so it gets the landing instruction)
            # begins with endbr64.
            first=$(objdump -d -j .text --no-show-raw-insn --disassemble=main "$program" |
                awk '/^[0-9a-f]+ <main>:$/ { getline; print $2; exit }')
            if [ "$first" = endbr64 ]; then echo "ok: $label: its code carries the landing instructions"
            else
                echo "FAIL: $label: main starts with '$first', not endbr64" >&2
                failures=$((failures + 1))
            fi
        fi
    done
done

if [ $failures -ne 0 ]; then
    echo "$failures program(s) lack hardening" >&2
    exit 1
fi
echo "the installed program and helper are hardened"
