#!/usr/bin/env bash
# Checks the installation and the Debian package without installing anything
# into this machine: everything goes into a scratch folder that is removed
# afterwards.
#
#   InstallTest.sh BIN_DIR VERSION
# CTest: install.TreeAndPackage LABELS install TIMEOUT 180
#
# Like every shell test it finds the source and build folders in
# SCOUTREL_SOURCE_DIR and SCOUTREL_BINARY_DIR; the port-67 helper and the
# SDL module are expected when the build made them (BIN_DIR/scoutrel-port67,
# BIN_DIR/../lib/scoutrel/scoutrel-sdl.so).
#
# 1. `cmake --install` into a scratch prefix: exactly the expected files; the
#    desktop entry, the AppStream metadata (with the icons beside them) and
#    the manual page pass their checkers; the manual page and the completion
#    know every option the program's sources accept; the completion offers
#    what each mode takes.
# 2. The package made by CPack into a scratch folder: its name, control
#    fields and contents, and lintian without errors.
# 3. As root: the package's postinst alone (capability granted, setcap
#    missing or failing), and the package installed into and purged from a
#    scratch root with dpkg, which leaves nothing behind.
set -uo pipefail

source_dir=${SCOUTREL_SOURCE_DIR:?the source folder}
build_dir=${SCOUTREL_BINARY_DIR:?the build folder}
helper_built=0
[ -e "${1:?the bin folder}/scoutrel-port67" ] && helper_built=1
module_built=0
[ -e "$1/../lib/scoutrel/scoutrel-sdl.so" ] && module_built=1

id=io.scoutrel.Scoutrel
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/scoutrel-install-test.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build_dir/CMakeCache.txt" >&2; exit 1; }

# Every long option the program declares on its command-line parser (in main
# and the modes' option declarations; other files quote options of other
# programs) with the parser's own --help and --version, and every variable of
# the program's own that its sources read.
mapfile -t program_options < <(cd "$source_dir" && cat app/main.cpp commands/*Command.cpp commands/*Options.cpp diagnosis/*Command.cpp | tr '\n' ' ' |
    grep -oE '\.(Flag|Value|Mode)\( *"[a-z][a-z0-9-]*"' | sed -E 's/^[^"]*"/--/; s/"$//' |
    cat - <(printf '%s\n' --help --version) | sort -u)
[ ${#program_options[@]} -ge 5 ] || fail "found only ${#program_options[@]} options in the sources"
mapfile -t program_variables < <(cd "$source_dir" && grep -rohE '"SCOUTREL_[A-Z0-9_]+"' \
    --include='*.c' --include='*.cpp' --include='*.h' --exclude-dir='build*' \
    --exclude-dir=tests --exclude-dir=lab --exclude-dir=tools --exclude-dir=bench . | tr -d '"' | sort -u)
[ ${#program_variables[@]} -ge 1 ] || fail "found no SCOUTREL_ variables in the sources"

# The files below a prefix, relative to it, that both the installation and
# the package hold (the package compresses the manual page and changelog).
expected_files() {
    local man=$1 changelog=$2
    echo bin/scoutrel
    [ "$helper_built" = 1 ] && echo lib/scoutrel/scoutrel-port67
    [ "$module_built" = 1 ] && echo lib/scoutrel/scoutrel-sdl.so
    echo share/applications/$id.desktop
    echo share/bash-completion/completions/scoutrel
    echo share/doc/scoutrel/$changelog
    echo share/doc/scoutrel/copyright
    for side in 128 16 32 48 64; do echo share/icons/hicolor/${side}x$side/apps/$id.png; done
    echo share/man/man1/$man
    echo share/metainfo/$id.metainfo.xml
}

# ---------------------------------------------------------------- install tree
root=$scratch/root
prefix=$root/usr
if ! cmake --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    fail "cmake --install failed"
fi

actual=$(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort)
expected=$(expected_files scoutrel.1 changelog | LC_ALL=C sort)
if [ "$actual" = "$expected" ]; then pass "install tree holds exactly the expected files"
else fail "install tree differs from the expected files:"; diff <(echo "$expected") <(echo "$actual") >&2; fi

for program in bin/scoutrel lib/scoutrel/scoutrel-port67; do
    [ -e "$prefix/$program" ] || continue
    if [ -x "$prefix/$program" ]; then pass "$program is executable"; else fail "$program is not executable"; fi
done
module=lib/scoutrel/scoutrel-sdl.so
if [ "$module_built" = 1 ]; then
    mode=$(stat -c %a "$prefix/$module")
    [ "$mode" = 644 ] || fail "$module has mode $mode, not 644"
    # The program's own libraries leave SDL out; only the module brings it.
    needed=$(readelf -d "$prefix/bin/scoutrel" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | xargs)
    if [[ " $needed " == *" libSDL2"* ]]; then fail "bin/scoutrel links SDL itself: $needed"
    else pass "bin/scoutrel does not link SDL"; fi
    readelf -d "$prefix/$module" | grep -q 'NEEDED.*libSDL2' || fail "$module does not link SDL"
fi

desktop=$prefix/share/applications/$id.desktop
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then pass "desktop-file-validate is silent"
else fail "desktop-file-validate: $out"; fi
for line in "Type=Application" "Name=Scoutrel" "Exec=scoutrel" "Icon=$id" "Categories=Network;" "Terminal=false"; do
    grep -qxF "$line" "$desktop" || fail "desktop entry lacks '$line'"
done
# English is the untranslated value; the other six layout languages.
for lang in zh_CN ja fr es it nl; do
    for key in GenericName Comment Keywords; do
        grep -q "^$key\[$lang\]=." "$desktop" || fail "desktop entry lacks $key[$lang]"
    done
done

for side in 16 32 48 64 128; do
    icon=$prefix/share/icons/hicolor/${side}x$side/apps/$id.png
    file -b "$icon" | grep -q "PNG image data, $side x $side, 8-bit/color RGBA" ||
        fail "icon $side: $(file -b "$icon")"
done

# validate-tree checks the metadata together with the desktop entry and the
# icons it names; --no-net keeps it from fetching the screenshot.
if out=$(appstreamcli validate-tree --no-net "$root" 2>&1) && ! grep -qE '^[EW]:' <<<"$out"; then
    pass "appstreamcli validate-tree has no errors or warnings"
else fail "appstreamcli validate-tree: $out"; fi
metainfo=$prefix/share/metainfo/$id.metainfo.xml
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo does not launch $id.desktop"
grep -qE '<image type="source"[^>]*>https://' "$metainfo" || fail "metainfo has no https screenshot"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"

man_page=$prefix/share/man/man1/scoutrel.1
if out=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" 2>&1 >/dev/null) && [ -z "$out" ]; then
    pass "man renders the page without warnings"
else fail "man warnings: $out"; fi
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man_page" 2>/dev/null)
grep -qE "^SCOUTREL\(1\)" <<<"$page" || fail "rendered page has no SCOUTREL(1) header"
grep -qF "scoutrel $version" <<<"$page" || fail "rendered page does not name version $version"
for section in NAME SYNOPSIS DESCRIPTION MODES OPTIONS "EXIT STATUS" CAPABILITY ENVIRONMENT FILES; do
    grep -qx "$section" <<<"$page" || fail "rendered page has no section $section"
done
for option in "${program_options[@]}" --version --diagnose --probe; do
    grep -qE -- "^ +$option( |,|$)" <<<"$page" || fail "the page has no entry for $option"
done
for variable in LANG DISPLAY XDG_DATA_HOME XDG_RUNTIME_DIR SCOUTREL_SCALE GDK_SCALE "${program_variables[@]}"; do
    grep -qw "$variable" <<<"$page" || fail "the page does not document $variable"
done
grep -qF "cap_net_bind_service" <<<"$page" || fail "the page does not name the capability"

# Completion: bash with bash-completion, completing at the end of each line.
completion=$prefix/share/bash-completion/completions/scoutrel
complete_line() {
    bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"
        line=$2
        read -ra COMP_WORDS <<<"$line"
        [[ $line == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$line
        COMP_POINT=${#line}
        _scoutrel scoutrel "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | xargs' _ "$completion" "$1"
}
mkdir -p "$scratch/cwd/folder" && touch "$scratch/cwd/layout.xml" "$scratch/cwd/notes.txt"
# line | the completions
completion_cases=(
    "scoutrel |--check-layout --diagnose --help --list --version --watch"
    "scoutrel --w|--watch"
    "scoutrel --list |--json --log --probe --wait"
    "scoutrel --list --json --wait 5 |--log --probe"
    "scoutrel --watch --probe 198.18.0.9 |--json --probe"
    "scoutrel --diagnose |--json --probe --wait"
    "scoutrel --diagnose --wait |"
    "scoutrel --list --log |folder layout.xml notes.txt"
    "scoutrel --check-layout |folder layout.xml"
    "scoutrel --check-layout layout.xml |--dialog --json --section"
    "scoutrel --check-layout layout.xml --section |Standard"
    "scoutrel --check-layout --dialog 7 |folder layout.xml"
    "scoutrel --version |"
)
for case in "${completion_cases[@]}"; do
    line=${case%%|*} want=${case#*|}
    got=$(cd "$scratch/cwd" && complete_line "$line")
    if [ "$got" = "$want" ]; then pass "completion of '$line'"
    else fail "completion of '$line': got '$got', want '$want'"; fi
done
for option in "${program_options[@]}"; do
    grep -qw -- "$option" "$completion" || fail "the completion does not know $option"
done

changelog_version=$(dpkg-parsechangelog -l "$source_dir/packaging/debian/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "changelog's last entry is $changelog_version, the project is $version"

# --------------------------------------------------------------------- package
arch=$(dpkg --print-architecture)
deb=$scratch/package/scoutrel_${version}_$arch.deb
if ! (cd "$build_dir" && cpack --config CPackConfig.cmake -B "$scratch/package") >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack failed"
fi
if [ -f "$deb" ]; then pass "package $(basename "$deb") written ($(stat -c %s "$deb") bytes)"
else fail "no package $deb"; ls "$scratch/package" >&2; fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = scoutrel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = net ] || fail "Section: $(field Section)"
[[ $(field Maintainer) == *"<"*@*">" ]] || fail "Maintainer: $(field Maintainer)"
[[ $(field Installed-Size) =~ ^[0-9]+$ ]] || fail "Installed-Size: $(field Installed-Size)"
# The shared-library scan found the libraries the program links.
for library in libc6 libsdl2-2.0-0 libcairo2 libpugixml1v5; do
    [[ ", $(field Depends)" == *", $library "* ]] || fail "Depends lacks $library: $(field Depends)"
done
for face in fonts-dejavu-core fonts-arphic-uming fonts-ipafont-mincho; do
    [[ "$(field Depends)," == *"$face,"* ]] || fail "Depends lacks $face: $(field Depends)"
done
for recommended in xdg-utils libglib2.0-bin libcap2-bin; do
    [[ ", $(field Recommends)," == *", $recommended,"* ]] || fail "Recommends lacks $recommended: $(field Recommends)"
done
echo "package: Installed-Size $(field Installed-Size) KiB"

actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | LC_ALL=C sort)
expected=$(expected_files scoutrel.1.gz changelog.gz | LC_ALL=C sort)
if [ "$actual" = "$expected" ]; then pass "package holds exactly the expected files below /usr"
else fail "package contents differ:"; diff <(echo "$expected") <(echo "$actual") >&2; fi

mkdir -p "$scratch/unpacked" && dpkg-deb -x "$deb" "$scratch/unpacked"
for program in usr/bin/scoutrel usr/lib/scoutrel/scoutrel-port67 usr/lib/scoutrel/scoutrel-sdl.so; do
    [ -e "$scratch/unpacked/$program" ] || continue
    file -b "$scratch/unpacked/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
gzip -t "$scratch/unpacked/usr/share/man/man1/scoutrel.1.gz" || fail "the packaged manual page is no gzip file"

mkdir -p "$scratch/control" && dpkg-deb -e "$deb" "$scratch/control"
scripts=$(cd "$scratch/control" && ls | grep -E '^(pre|post)(inst|rm)$' | xargs)
# The postinst grants the helper its capability; the postrm only keeps CPack
# from adding an ldconfig call for the private module.
if [ "$helper_built" = 1 ]; then want_scripts="postinst postrm"; else want_scripts=postrm; fi
[ "$scripts" = "$want_scripts" ] || fail "maintainer scripts: '$scripts', want '$want_scripts'"
! grep -v '^#' "$scratch/control/postrm" 2>/dev/null | grep -q ldconfig || fail "the postrm runs ldconfig for a private module"

if lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1; then
    pass "lintian reports no errors ($(grep -c '^[EWI]:' "$scratch/lintian.log") remarks)"
else fail "lintian reports errors:"; cat "$scratch/lintian.log" >&2; fi
sed 's/^/  lintian: /' "$scratch/lintian.log" | grep -v 'root privileges'

# ------------------------------------------------------ as root: scripts, dpkg
if [ "$(id -u)" -ne 0 ]; then
    echo "note: not root: the postinst and the dpkg install into a scratch root were not tried"
elif [ "$helper_built" = 1 ]; then
    # The postinst alone, on a copy of the helper in a scratch root. The PATH
    # of each case holds a stand-in setcap or none.
    standins=$scratch/standins
    mkdir -p "$standins/failing" "$standins/none"
    printf '#!/bin/sh\nexit 1\n' >"$standins/failing/setcap" && chmod +x "$standins/failing/setcap"
    # argument | PATH | capability afterwards (yes/no) | text on stderr
    postinst_cases=(
        "configure|$(dirname "$(command -v setcap)")|yes|"
        "configure|$standins/failing|no|setcap failed"
        "configure|$standins/none|no|setcap (package libcap2-bin) is not installed"
        "abort-upgrade|$(dirname "$(command -v setcap)")|no|"
    )
    for case in "${postinst_cases[@]}"; do
        IFS='|' read -r argument path want_cap want_text <<<"$case"
        script_root=$scratch/script-root
        rm -rf "$script_root" && mkdir -p "$script_root/usr/lib/scoutrel"
        cp "$scratch/unpacked/usr/lib/scoutrel/scoutrel-port67" "$script_root/usr/lib/scoutrel/"
        stderr=$(DPKG_ROOT=$script_root PATH=$path /bin/sh "$scratch/control/postinst" "$argument" 2>&1 >/dev/null)
        status=$?
        caps=$(getcap "$script_root/usr/lib/scoutrel/scoutrel-port67")
        label="postinst $argument with PATH=$(basename "$path")"
        [ $status -eq 0 ] || fail "$label exits $status"
        if [ "$want_cap" = yes ]; then [[ $caps == *cap_net_bind_service=ep* ]] || fail "$label: no capability ($caps)"
        else [ -z "$caps" ] || fail "$label: capability granted ($caps)"; fi
        if [ -n "$want_text" ]; then [[ $stderr == *"$want_text"* ]] || fail "$label: stderr '$stderr'"
        else [ -z "$stderr" ] || fail "$label: unexpected stderr '$stderr'"; fi
    done
    pass "postinst cases ran"
fi
if [ "$(id -u)" -eq 0 ]; then
    # dpkg with a scratch root and database; the scripts run outside a
    # chroot with DPKG_ROOT set, the dependencies are not in that database.
    dpkg_root=$scratch/dpkg-root
    mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates"
    : >"$dpkg_root/var/lib/dpkg/status"
    dpkg_in_root() {
        dpkg --root="$dpkg_root" --log=/dev/null --force-script-chrootless --force-depends "$@" >>"$scratch/dpkg.log" 2>&1
    }
    if dpkg_in_root -i "$deb"; then pass "dpkg installs the package into a scratch root"
    else fail "dpkg -i failed:"; cat "$scratch/dpkg.log" >&2; fi
    [ -x "$dpkg_root/usr/bin/scoutrel" ] || fail "no usr/bin/scoutrel after dpkg -i"
    if [ "$helper_built" = 1 ]; then
        caps=$(getcap "$dpkg_root/usr/lib/scoutrel/scoutrel-port67")
        [[ $caps == *cap_net_bind_service=ep* ]] || fail "installed helper has no capability: '$caps'"
        [ -z "$(getcap "$dpkg_root/usr/bin/scoutrel")" ] || fail "the program itself got a capability"
    fi
    if dpkg_in_root --purge scoutrel; then pass "dpkg purges the package"
    else fail "dpkg --purge failed:"; cat "$scratch/dpkg.log" >&2; fi
    left=$(cd "$dpkg_root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')
    [ -z "$left" ] || fail "left after purge: $left"
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all install and package checks passed"
