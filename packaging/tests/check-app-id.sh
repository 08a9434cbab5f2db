#!/usr/bin/env bash
# The desktop entry, the icon name, the AppStream metadata and the window's
# desktop file name must all use one application id, or the menu entry loses
# its icon, software centres cannot find the program and the task bar cannot
# group its window. Also the newest release listed in the metadata must be the
# version being built.
#
#   check-app-id.sh APP_ID VERSION PACKAGING_DIR WINDOW_SOURCE_DIR
set -uo pipefail

if [ $# -ne 4 ]; then
    echo "usage: check-app-id.sh APP_ID VERSION PACKAGING_DIR WINDOW_SOURCE_DIR" >&2
    exit 2
fi
id=$1 version=$2 dir=$3 window_dir=$4
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

desktop=$dir/$id.desktop
metainfo=$dir/$id.metainfo.xml

# Value of KEY in the [Desktop Entry] group (untranslated key only).
entry() {
    sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$1"'=//p}' "$desktop"
}

if [ ! -f "$desktop" ]; then
    fail "no desktop entry named $id.desktop in $dir"
else
    [ "$(entry Icon)" = "$id" ] || fail "desktop entry Icon is '$(entry Icon)', expected '$id'"
    [ "$(entry Exec)" = limitcalc ] || fail "desktop entry Exec is '$(entry Exec)', expected 'limitcalc'"
fi

if [ ! -f "$metainfo" ]; then
    fail "no metainfo file named $id.metainfo.xml in $dir"
else
    got=$(sed -n 's:^ *<id>\(.*\)</id> *$:\1:p' "$metainfo")
    [ "$got" = "$id" ] || fail "metainfo id is '$got', expected '$id'"
    got=$(sed -n 's:^ *<launchable type="desktop-id">\(.*\)</launchable> *$:\1:p' "$metainfo")
    [ "$got" = "$id.desktop" ] || fail "metainfo launchable is '$got', expected '$id.desktop'"
    got=$(grep -o '<release [^>]*version="[^"]*"' "$metainfo" | head -n 1 | sed 's/.*version="\([^"]*\)"/\1/')
    [ "$got" = "$version" ] ||
        fail "newest release in the metainfo is '$got', but the version being built is '$version'"
fi

# The window sets its desktop file name (the id without ".desktop").
if ! grep -rqs --include='*.cpp' --include='*.h' 'setDesktopFileName' "$window_dir"; then
    fail "the window sources in $window_dir never call setDesktopFileName"
elif ! grep -rqsF --include='*.cpp' --include='*.h' "\"$id\"" "$window_dir"; then
    fail "the window sources in $window_dir do not name the application id \"$id\""
fi

[ "$failures" -eq 0 ] && echo "application id $id is consistent"
exit $((failures > 0))
