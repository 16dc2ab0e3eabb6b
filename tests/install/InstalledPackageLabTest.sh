#!/usr/bin/env bash
# The Debian package as an ordinary user gets it: the package installed with
# dpkg into a scratch root (its postinst grants the port-67 helper its
# capability there), then the installed program run as `nobody` in a network
# lab against a device that answers only the broadcast search. The device is
# found only through the installed helper: with the capability taken away
# again, the same search finds nothing.
#
#   InstalledPackageLabTest.sh BIN_DIR VERSION
# CTest: lab.InstalledPackage LABELS lab,install TIMEOUT 120
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
netlab="$here/lab/netlab.sh"

if [ "${1:-}" != "--inside" ]; then
    exec "$netlab" --devices 1 --timeout 90 -- "${BASH_SOURCE[0]}" --inside "$(cd "${1:?bin folder}/.." && pwd)"
fi
build_dir=$2

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A scratch folder the unprivileged user can reach (the lab's own is private).
scratch=$(mktemp -d /tmp/scoutrel-installed-lab.XXXXXX) || exit 1
chmod 755 "$scratch"
device_pid=
cleanup() {
    [ -n "$device_pid" ] && kill "$device_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

if ! (cd "$build_dir" && cpack --config CPackConfig.cmake -B "$scratch/package") >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    exit 1
fi
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
if ! dpkg --root="$root" --log=/dev/null --force-script-chrootless --force-depends -i "$scratch"/package/*.deb \
    >"$scratch/dpkg.log" 2>&1; then
    cat "$scratch/dpkg.log" >&2
    exit 1
fi
helper=$root/usr/lib/scoutrel/scoutrel-port67
[[ $(getcap "$helper") == *cap_net_bind_service=ep* ]] || { echo "FAIL: postinst granted nothing" >&2; exit 1; }

"$netlab" exec 1 "$build_dir/bin/scoutrel-devsim" --only broadcast --host installed-box \
    --ready-file "$scratch/device.ready" >"$scratch/device.log" 2>&1 &
device_pid=$!
for _ in $(seq 50); do [ -f "$scratch/device.ready" ] && break; sleep 0.1; done
[ -f "$scratch/device.ready" ] || { echo "FAIL: the simulated device did not start" >&2; exit 1; }

search_as_nobody() {
    "$netlab" exec computer setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i PATH=/usr/bin:/bin "$root/usr/bin/scoutrel" --list --wait 2 2>"$scratch/search.err"
}

# helper capability | device listed
cases=("granted|yes" "removed|no")
for case in "${cases[@]}"; do
    IFS='|' read -r capability want <<<"$case"
    [ "$capability" = removed ] && setcap -r "$helper"
    output=$(search_as_nobody)
    status=$?
    [ $status -eq 0 ] || fail "capability $capability: --list exited $status: $(cat "$scratch/search.err")"
    if grep -q installed-box <<<"$output"; then got=yes; else got=no; fi
    if [ "$got" = "$want" ]; then echo "ok: capability $capability: device listed: $got"
    else fail "capability $capability: device listed: $got, want $want; output: $output"; fi
done
[ -z "$(getcap "$root/usr/bin/scoutrel")" ] || fail "the installed program itself holds a capability"

if [ $failures -ne 0 ]; then exit 1; fi
echo "the installed program finds the device through the installed helper"
