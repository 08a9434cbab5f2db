#!/usr/bin/env bash
# The real program under hostile accessibility calls: atspi-hostile.py calls
# every method of the AT-SPI text and editable-text interfaces with offsets
# and lengths at and past every limit, on a private X server and session bus
# with the accessibility bus, while a second client checks that the program
# keeps answering. Any sanitizer report in the program's output fails it too
# (scripts/check-sanitize runs it on the sanitizer build).
#
#   atspi-hostile-e2e.sh path/to/limitcalc
# Exit status: 0 passed, 1 failed, 77 skipped (a needed tool is missing).
set -uo pipefail

app=${1:?usage: atspi-hostile-e2e.sh path/to/limitcalc}
here=$(dirname "$0")
source "$here/../../scripts/private-x.sh"
require_tools Xvfb xdotool dbus-launch
bus_launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3
for tool in "$bus_launcher" "$python"; do
    [[ -x $tool ]] || skip_test "$tool is not installed (at-spi2-core, python3)"
done
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    skip_test "python3-gi with the Atspi typelib (gir1.2-atspi-2.0) is not installed"

open_session
bus_pid="" launcher_pid="" probe_pid=""
stop_all() {
    [[ -n $probe_pid ]] && kill "$probe_pid" 2>/dev/null
    [[ -n $launcher_pid ]] && kill "$launcher_pid" 2>/dev/null
    [[ -n $bus_pid ]] && kill "$bus_pid" 2>/dev/null
    close_session
}
trap stop_all EXIT
fail() {
    echo "FAIL: $*"
    echo "--- program output:"
    cat "$work/app.log" 2>/dev/null
    exit 1
}

start_private_x "$work" || fail "Xvfb did not start"
start_accessibility_bus || fail "dbus-launch did not start a session bus"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window '^limitcalc$' || fail "no visible window named limitcalc"

"$python" "$here/atspi-hostile.py" --probe "$app_pid" "$work/probe" >"$work/probe.log" 2>&1 &
probe_pid=$!
for _ in $(seq 600); do
    [[ -e $work/probe.ready ]] && break
    kill -0 "$probe_pid" 2>/dev/null || { cat "$work/probe.log"; fail "the probe ended"; }
    sleep 0.1
done
[[ -e $work/probe.ready ]] || fail "the probe found no field within 60 s"

status=0
"$python" "$here/atspi-hostile.py" "$app_pid" || status=$?

kill "$probe_pid" 2>/dev/null
for _ in $(seq 100); do
    [[ -s $work/probe ]] && break
    sleep 0.1
done
probe_pid=""
slowest=$(cat "$work/probe" 2>/dev/null)
echo "slowest round trip of the probe: ${slowest:-none} s"
ceiling=${ATSPI_CEILING:-0.5}
[[ -n $slowest ]] || fail "the probe reported nothing"
awk -v s="$slowest" -v c="$ceiling" 'BEGIN { exit !(s <= c) }' ||
    fail "the program stopped answering for $slowest s (ceiling $ceiling s)"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|UndefinedBehavior)Sanitizer' \
    "$work/app.log"; then
    fail "a sanitizer report"
fi
((status == 0)) || fail "the hostile-call table failed"
echo "PASS: every call answered in time, the texts as the edits left them"
