#!/usr/bin/env bash
# The real program on a machine where no font with Arial's metrics is
# installed (fontconfig shown only DejaVu): it starts all the same and says
# once on stderr which font is missing and which package brings it. With the
# fonts installed it says nothing of the kind.
#   missing-font.sh PROGRAM
set -uo pipefail
# The regional settings of whoever runs the test count for nothing: the C
# locale unless a command names another, and no LANGUAGE to translate messages.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE
program=$1
source "$(dirname "$0")/../../scripts/skip-test.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

dejavu=$(fc-list -f '%{file}\n' 'DejaVu Sans' 2>/dev/null | head -n1)
if [ -z "$dejavu" ]; then
    skip_test "no DejaVu Sans installed to show alone (scripts/install-deps installs it)"
fi
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$(dirname "$dejavu")</dir>
  <cachedir>$work/fontconfig-cache</cachedir>
</fontconfig>
CONF
if grep -Eiq 'arial|liberation sans|arimo' <<<"$(FONTCONFIG_FILE=$work/fonts.conf fc-list : family)"; then
    fail "the test's font set still holds a metric-compatible family"
fi

notice='limitcalc: no font with the metrics of Arial is installed (Arial, Liberation Sans or Arimo), so the window'"'"'s texts may overlap or be cut; the package fonts-liberation2 brings Liberation Sans.'

# Runs the program offscreen for 4 s (time to build both windows and tick);
# status 124 means it was still running.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
        LC_ALL=C.UTF-8 "$@" timeout 4 "$program" 2>"$work/err" >/dev/null
}

run FONTCONFIG_FILE="$work/fonts.conf"
status=$?
[ "$status" -eq 124 ] || fail "without the font the program did not keep running (status $status): $(cat "$work/err")"
count=$(grep -cxF -- "$notice" "$work/err")
[ "$count" -eq 1 ] ||
    fail "without the font the notice is printed $count times; stderr:"$'\n'"$(cat "$work/err")"

if grep -Eiq 'arial|liberation sans|arimo' <<<"$(fc-list : family)"; then
    run
    status=$?
    [ "$status" -eq 124 ] || fail "with the fonts the program did not keep running (status $status)"
    ! grep -qF 'no font with the metrics of Arial' "$work/err" ||
        fail "with a metric-compatible font installed the program still says it is missing"
fi

[ "$failures" -eq 0 ] || exit 1
echo "without a font of Arial's metrics the program starts and names the missing font once"
