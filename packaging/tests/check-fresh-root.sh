#!/usr/bin/env bash
# A fresh Debian 12 made with debootstrap (minbase, plus git), as a newcomer
# and as Debian's build daemons have it:
#  1. the README's first command, scripts/make run, run as root in a copy of
#     the source: it installs what it needs (make included), builds, and,
#     with no display, prints the hint (apt-get without sudo, for root) and
#     the terminal tool's calculation; with --make-test, then the README's
#     second command, scripts/make test, there: every test (CI runs its tests
#     this way, so that one run proves both the README and the tests);
#  2. the package built there as Debian builds it: the Build-Depends alone
#     installed (apt-get build-dep), dpkg-buildpackage -us -uc -b run by a
#     user who is not root, with no network, its tests included;
#  3. the package's autopkgtest checks run there on the built package
#     (autopkgtest ... -- null).
# Skips (77) where this machine cannot make such a root (not root, no
# debootstrap, no mirror in apt's sources).
#
#   check-fresh-root.sh [--make-test] SOURCE SCRATCH [JOBS]
# SCRATCH is emptied first and removed at the end unless a step failed (then
# its logs stay there). Each step prints its time in seconds.
set -uo pipefail
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE
make_test=0
if [ "${1:-}" = --make-test ]; then
    make_test=1
    shift
fi
source=$(realpath "$1")
scratch=$(realpath -m "$2")
jobs=${3:-$(nproc 2>/dev/null || echo 2)}
source "$source/scripts/skip-test.sh"

[ "$(id -u)" -eq 0 ] || skip_test "making a root with debootstrap needs root"
command -v debootstrap >/dev/null || skip_test "debootstrap is not installed (scripts/install-deps test)"
command -v unshare >/dev/null || skip_test "unshare (util-linux) is not installed"
# The first Debian mirror of apt's sources that is not the security archive.
mirror=$(sed -n -e 's/^URIs: *\([^ ]*\).*/\1/p' \
    -e 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) .*/\2/p' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null |
    grep -v -e security -e '^$' | head -n 1)
[ -n "$mirror" ] || skip_test "no Debian mirror found in apt's sources"

case $scratch in
    "" | / | "$source") echo "FAIL: refusing to use '$scratch' as the scratch folder"; exit 1 ;;
esac
rm -rf -- "$scratch"
mkdir -p -- "$scratch" || { echo "FAIL: cannot create $scratch"; exit 1; }
root=$scratch/root
failed=0
trap '[ "$failed" -eq 0 ] && rm -rf -- "$scratch"' EXIT
die() {
    failed=1
    echo "FAIL: $*"
    exit 1
}
# Runs a command in the root, with /dev, /sys and a /proc of its own mounted in
# a private mount namespace (gone when the command ends); "--no-network" first
# also gives it a network namespace without any interface but loopback. CI's
# setting goes in (a missing tool then fails the tests there too), the rest of
# this environment does not.
in_root() {
    local net=()
    if [ "$1" = --no-network ]; then
        net=(--net)
        shift
    fi
    unshare --mount --pid --fork "${net[@]}" -- bash -c '
        root=$1
        shift
        for tree in dev sys; do
            mount --rbind "/$tree" "$root/$tree" && mount --make-rslave "$root/$tree" || exit 1
        done
        mount -t proc proc "$root/proc" || exit 1
        exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
            LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive ${CI:+CI=$CI} "$@"' in_root "$root" "$@"
}
step_start=0
step() {
    local now
    now=$(date +%s)
    [ "$step_start" -eq 0 ] || echo "  ($((now - step_start)) s)"
    step_start=$now
    [ $# -eq 0 ] || echo "== $*"
}
# The files of the source as git sees them (committed or not, ignored files
# left out), copied into a folder of the root.
copy_source() {
    mkdir -p "$1"
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            [ -e "$file" ] && printf '%s\0' "$file"
        done | tar --null --no-recursion -T - -cf -) | tar -C "$1" -xf -
}

step "debootstrap --variant=minbase bookworm (with git) from $mirror"
debootstrap --variant=minbase --include=git --cache-dir=/var/cache/apt/archives \
    bookworm "$root" "$mirror" >"$scratch/debootstrap.log" 2>&1 ||
    die "debootstrap failed: $(tail -n 20 "$scratch/debootstrap.log")"
# The machine's own sources (its security updates too) and name service.
rm -f "$root/etc/apt/sources.list"
cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/" 2>/dev/null
[ -f /etc/apt/sources.list ] && cp /etc/apt/sources.list "$root/etc/apt/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The packages this machine has downloaded already, linked into a root's own
# cache (apt checks each against its list before use), so that they are not
# downloaded again; a cache of its own, because apt does not wait for the
# lock of a cache that another apt is using. Where the scratch folder is on
# another file system than the cache, the root downloads what it needs.
seed_cache() {
    cp -l /var/cache/apt/archives/*.deb "$1/var/cache/apt/archives/" 2>/dev/null || true
}
in_root sh -c 'command -v make' >/dev/null && die "the fresh root already has make"

# ---- 1. The README's first command, as root, without a display, in a copy of
# the fresh root (the package's build below gets the root untouched)
step "scripts/make run in a copy of the fresh root"
package_root=$root
root=$scratch/readme-root
cp -a "$package_root" "$root" || die "cannot copy the fresh root"
seed_cache "$root"
# A clone, as the newcomer has it, with the files of the source that are not
# committed yet laid over it.
git clone -q --no-hardlinks "$source" "$root/root/limitcalc" ||
    die "cannot clone $source into the fresh root"
copy_source "$root/root/limitcalc"
in_root bash -c "cd /root/limitcalc && scripts/make run JOBS=$jobs </dev/null" \
    >"$scratch/make-run.log" 2>&1 ||
    die "scripts/make run failed: $(tail -n 30 "$scratch/make-run.log")"
for said in 'No display found' '    apt-get install xvfb xauth' 'THRESHOLD = 4dBu'; do
    grep -qF -- "$said" "$scratch/make-run.log" ||
        die "scripts/make run did not say '$said':"$'\n'"$(tail -n 30 "$scratch/make-run.log")"
done
grep -q 'sudo' "$scratch/make-run.log" && die "the hint for root names sudo: $(grep sudo "$scratch/make-run.log")"
if [ "$make_test" = 1 ]; then
    step "scripts/make test in the same root"
    # Its output goes on as it comes, for CI's log.
    in_root bash -c "cd /root/limitcalc && scripts/make test JOBS=$jobs </dev/null" 2>&1 |
        tee "$scratch/make-test.log"
    [ "${PIPESTATUS[0]}" -eq 0 ] || die "scripts/make test failed in the fresh root"
fi
rm -rf "$root"
root=$package_root

# ---- 2. The package, from its Build-Depends alone, by a user, offline
step "the Build-Depends (apt-get build-dep) in the fresh root"
seed_cache "$root"
in_root useradd --create-home builder || die "cannot add the user builder"
copy_source "$root/home/builder/limitcalc"
in_root chown -R builder:builder /home/builder/limitcalc
in_root bash -c 'apt-get update -qq && apt-get build-dep -y -qq /home/builder/limitcalc' \
    >"$scratch/build-dep.log" 2>&1 ||
    die "apt-get build-dep failed: $(tail -n 30 "$scratch/build-dep.log")"

step "dpkg-buildpackage -us -uc -b as a user, without network"
in_root --no-network runuser -u builder -- env HOME=/home/builder \
    bash -c "cd /home/builder/limitcalc && dpkg-buildpackage -us -uc -b -j$jobs" \
    >"$scratch/build.log" 2>&1 ||
    die "dpkg-buildpackage failed in the fresh root: $(tail -n 60 "$scratch/build.log")"
# What the build's own tests said (CTest's closing line).
grep -E '^[0-9]+% tests passed' "$scratch/build.log" ||
    die "the package's build ran no tests: $(tail -n 30 "$scratch/build.log")"
deb=$(cd "$root/home/builder" && ls limitcalc_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || die "the build left no limitcalc_*.deb: $(ls "$root/home/builder")"

# ---- 3. The autopkgtest checks on the built package, in the same root
step "autopkgtest -- null in the fresh root"
in_root apt-get install -y -qq --no-install-recommends autopkgtest >"$scratch/autopkgtest-install.log" 2>&1 ||
    die "cannot install autopkgtest: $(tail -n 20 "$scratch/autopkgtest-install.log")"
in_root bash -c "cd /home/builder && autopkgtest --output-dir=/home/builder/autopkgtest \
    limitcalc/ ./$deb -- null" >"$scratch/autopkgtest.log" 2>&1 ||
    die "autopkgtest failed: $(tail -n 60 "$scratch/autopkgtest.log")"
# Each check by name, with its outcome; both must have run and passed.
cat "$root/home/builder/autopkgtest/summary"
for check in cli-examples window-xvfb; do
    grep -Eq "^$check +PASS" "$root/home/builder/autopkgtest/summary" ||
        die "the autopkgtest check $check did not pass"
done
step
echo "the README's first command, the package's build and its autopkgtest checks pass in a fresh root"
