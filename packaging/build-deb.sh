#!/usr/bin/env bash
# Builds limitcalc's Debian package the way a distribution builds one: a build
# of its own with Debian's hardening flags (dpkg-buildflags, all hardening
# features on, so also -z now), the programs stripped as dh_strip strips them,
# the dependencies computed from the programs (dpkg-shlibdeps), and the .deb
# made by dpkg-deb from the installed tree, owned by root.
#
# Two runs on one commit give the same bytes: every file's time is
# SOURCE_DATE_EPOCH (the last commit's time unless already set; the
# changelog's date outside a git checkout), which dpkg-deb also uses for its
# archive headers; compressed files carry no time stamp; dpkg-deb orders the
# files by name; the compiler writes paths relative to the source folder.
#
#   build-deb.sh --source=DIR --work=DIR --out=DIR [--jobs=N]
# Prints the path of the package. DIR of --work is emptied first.
set -euo pipefail
umask 022

source='' work='' out='' jobs=$(nproc 2>/dev/null || echo 2)
for arg in "$@"; do
    case $arg in
        --source=*) source=${arg#*=} ;;
        --work=*) work=${arg#*=} ;;
        --out=*) out=${arg#*=} ;;
        --jobs=*) jobs=${arg#*=} ;;
        *) echo "build-deb.sh: unknown argument '$arg'" >&2; exit 2 ;;
    esac
done
for name in source work out; do
    if [ -z "${!name}" ]; then
        echo "build-deb.sh: --$name is required" >&2
        exit 2
    fi
done
source=$(realpath "$source")
work=$(realpath -m "$work")
out=$(realpath -m "$out")
case $work in
    / | "$source") echo "build-deb.sh: refusing to empty '$work'" >&2; exit 2 ;;
esac

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct 2>/dev/null ||
        dpkg-parsechangelog -l "$source/packaging/changelog" -S Timestamp)
fi
export SOURCE_DATE_EPOCH

# The flags as Debian's package builds get them. dpkg-buildflags maps the
# current folder away in file names (-ffile-prefix-map), hence the cd.
cd "$source"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"

rm -rf -- "$work"
build=$work/build
pkg=$work/debian/limitcalc
mkdir -p "$build" "$pkg" "$out"

# CMake takes no CPPFLAGS: they go with the compiler's flags, as debhelper does.
# The build folder is mapped away too, for the sources generated into it.
map="-ffile-prefix-map=$build=build"
cmake -S "$source" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_INSTALL_PREFIX=/usr \
    "-DCMAKE_CXX_FLAGS=$CXXFLAGS $CPPFLAGS $map" \
    "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" \
    "-DCMAKE_SHARED_LINKER_FLAGS=$LDFLAGS" \
    -DBUILD_TESTING=OFF \
    -DLIMITCALC_BENCH=OFF >"$work/configure.log"
cmake --build "$build" -j "$jobs" >"$work/build.log"
DESTDIR=$pkg cmake --install "$build" >"$work/install.log"

# Stripped as dh_strip does: no debugging symbols, no .comment or .note.
while IFS= read -r -d '' file; do
    if [ "$(od -An -tx1 -N4 "$file" | tr -d ' ')" = 7f454c46 ]; then
        strip --remove-section=.comment --remove-section=.note --strip-unneeded "$file"
    fi
done < <(find "$pkg" -type f -print0)

arch=$(dpkg --print-architecture)
mkdir -p "$pkg/DEBIAN"
# The libraries the programs link, with the versions they need.
programs=()
while IFS= read -r -d '' file; do
    programs+=("-e${file#"$work"/}")
done < <(find "$pkg/usr/bin" -type f -print0 | LC_ALL=C sort -z)
# dpkg-shlibdeps works in a package's source folder and wants its control file.
printf 'Source: limitcalc\n\nPackage: limitcalc\nArchitecture: any\n' >"$work/debian/control"
shlibs=$(cd "$work" && dpkg-shlibdeps -O "${programs[@]}" | sed -n 's/^shlibs:Depends=//p')
# Installed size in KiB as dpkg-gencontrol counts it: each file rounded up,
# one for every other entry.
size=$(find "$pkg" -mindepth 1 -printf '%y %s\n' |
    awk '$1 == "f" { kib += int(($2 + 1023) / 1024); next } { kib += 1 } END { print kib }')

sed -e "s/\${Architecture}/$arch/" \
    -e "s/\${Installed-Size}/$size/" \
    -e "s/\${shlibs:Depends}/$shlibs/" \
    "$build/packaging/control" >"$pkg/DEBIAN/control"
(cd "$pkg" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$pkg/DEBIAN/md5sums"

# Permissions as installed, the time of every entry the same.
find "$pkg" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

version=$(sed -n 's/^Version: //p' "$pkg/DEBIAN/control")
deb=$out/limitcalc_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >"$work/dpkg-deb.log"
echo "$deb"
