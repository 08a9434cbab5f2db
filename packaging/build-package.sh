#!/usr/bin/env bash
# Builds limitcalc's Debian packages with dpkg-buildpackage from a copy of the
# source tree, so that the build writes nothing into the tree itself nor
# beside it (dpkg-buildpackage puts its results in the parent folder).
#
#   build-package.sh --source=DIR --work=DIR --out=DIR [--jobs=N] [-- OPTION...]
# The copy is made in DIR of --work (emptied first), the .changes file and the
# files it lists (packages, .buildinfo) are moved to --out; prints the path of
# the .changes file. The OPTIONs go to dpkg-buildpackage, -us -uc -b without.
# A git checkout is copied as git sees it (committed or not, ignored files
# left out); another folder is copied whole, without build folders.
set -euo pipefail
umask 022

source='' work='' out='' jobs=$(nproc 2>/dev/null || echo 2)
while [ $# -gt 0 ]; do
    case $1 in
        --source=*) source=${1#*=} ;;
        --work=*) work=${1#*=} ;;
        --out=*) out=${1#*=} ;;
        --jobs=*) jobs=${1#*=} ;;
        --) shift; break ;;
        *) echo "build-package.sh: unknown argument '$1'" >&2; exit 2 ;;
    esac
    shift
done
options=("$@")
[ ${#options[@]} -gt 0 ] || options=(-us -uc -b)
for name in source work out; do
    if [ -z "${!name}" ]; then
        echo "build-package.sh: --$name is required" >&2
        exit 2
    fi
done
source=$(realpath "$source")
work=$(realpath -m "$work")
out=$(realpath -m "$out")
case $work in
    / | "$source") echo "build-package.sh: refusing to empty '$work'" >&2; exit 2 ;;
esac

rm -rf -- "$work"
tree=$work/limitcalc
mkdir -p "$tree" "$out"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            [ -e "$file" ] && printf '%s\0' "$file"
        done | tar --null --no-recursion -T - -cf -) | tar -C "$tree" -xf -
else
    tar -C "$source" --exclude='./build*' --exclude='./obj-*' --exclude=./.git -cf - . |
        tar -C "$tree" -xf -
fi

(cd "$tree" && dpkg-buildpackage "-j$jobs" "${options[@]}") >"$work/build.log" 2>&1 || {
    tail -n 60 "$work/build.log" >&2
    echo "build-package.sh: dpkg-buildpackage failed; the log is $work/build.log" >&2
    exit 1
}

changes=$(find "$work" -maxdepth 1 -name '*.changes' | head -n 1)
[ -n "$changes" ] || { echo "build-package.sh: no .changes file in $work" >&2; exit 1; }
# The files the .changes lists: the last word of each line of its Files field.
sed -n '/^Files:/,/^[^ ]/{/^ /s/.* //p}' "$changes" | while IFS= read -r file; do
    mv -f -- "$work/$file" "$out/"
done
mv -f -- "$changes" "$out/"
echo "$out/$(basename "$changes")"
