#!/usr/bin/env bash
# The installed program, port-67 helper and SDL module carry the hardening
# Debian builds its packages with, as `hardening-check` (devscripts) sees it:
# position independent (the module as any shared object), stack protector, fortified C library calls, read-only
# relocations with immediate binding, stack clash protection and control
# flow protection. Both the installation as it is and a stripped one (as in
# the package) are checked, in a scratch prefix that is removed afterwards.
#
# The control-flow mark (the IBT and SHSTK properties) of an executable is
# kept by the linker only when every object in it has it, the C library's
# start files included. Where those lack it (Debian 12), no program can
# carry the mark whatever it is compiled with; there the check is that the
# program's code has the landing instructions (endbr64) that -fcf-protection
# puts there (at main, or at the module's entry point), and hardening-check is
# asked for the rest.
#
#   HardeningTest.sh BIN_DIR VERSION
# CTest: install.Hardening LABELS install TIMEOUT 120
#
# Like every shell test it finds the build folder in SCOUTREL_BINARY_DIR;
# the helper and the module are expected when the build made them
# (BIN_DIR/scoutrel-port67, BIN_DIR/../lib/scoutrel/scoutrel-sdl.so).
set -uo pipefail

build_dir=${SCOUTREL_BINARY_DIR:?the build folder}
helper_built=0
[ -e "${1:?the bin folder}/scoutrel-port67" ] && helper_built=1
module_built=0
[ -e "$1/../lib/scoutrel/scoutrel-sdl.so" ] && module_built=1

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
    [ "$module_built" = 1 ] && programs+=("$prefix/lib/scoutrel/scoutrel-sdl.so")
    for program in "${programs[@]}"; do
        label="${program#"$prefix"/} ($variant)"
        options=()
        [ $libc_marked = 0 ] && options=(--nocfprotection)
        # The module's few copies into memory (an error text into a buffer of
        # known size, pixels into shared memory of unknown size) are calls
        # the compiler proved safe or could not check, so it calls the plain
        # functions there: hardening-check, which counts fortified calls,
        # finds none. It is compiled with the program's flags, whose
        # fortified calls the program's check finds.
        [[ $program == *.so ]] && options+=(--nofortify)
        # A failing check exits non-zero and its line says "no"; a check
        # that does not apply (position independence of a shared object) or
        # was left out says "(ignored)".
        if out=$(hardening-check "${options[@]}" "$program" 2>&1) &&
            ! grep -v -e 'Control flow integrity' -e '(ignored)$' <<<"$out" | grep -q ': no'; then
            echo "ok: $label"
        else
            echo "FAIL: $label" >&2
            failures=$((failures + 1))
        fi
        sed 's/^/  /' <<<"$out"
        if [ $libc_marked = 0 ] && [ $variant = plain ]; then
            # The program's own code is compiled with the protection: its
            # main function, or the module's entry point (global, so they
            # get the landing instruction) begins with endbr64.
            entry=main
            [[ $program == *.so ]] && entry=scoutrel_sdl_open_host
            first=$(objdump -d -j .text --no-show-raw-insn --disassemble="$entry" "$program" |
                awk -v entry="$entry" '$0 ~ "^[0-9a-f]+ <" entry ">:$" { getline; print $2; exit }')
            if [ "$first" = endbr64 ]; then echo "ok: $label: its code carries the landing instructions"
            else
                echo "FAIL: $label: $entry starts with '$first', not endbr64" >&2
                failures=$((failures + 1))
            fi
        fi
    done
done

if [ $failures -ne 0 ]; then
    echo "$failures program(s) lack hardening" >&2
    exit 1
fi
echo "the installed program, helper and module are hardened"
