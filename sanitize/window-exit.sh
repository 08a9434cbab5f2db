#!/usr/bin/env bash
# The sanitizer build's real program on a private X server, from start to its
# own end, so that the leak check at exit covers the windows' whole life:
# waits for the start-up reveal, types format directives into a field and
# presses "CALCULAR" (the error box opens; Return closes it), opens Help >
# Sobre and closes it with Return, then ends the program by File > Exit. Any
# sanitizer report, or any exit status but 0, fails.
#
#   window-exit.sh path/to/limitcalc [atspi]
# With "atspi", the program runs with Qt's accessibility on, over a private
# session bus and accessibility bus, read by Orca: Qt's AT-SPI bridge then
# passes every key to the screen reader first.
# Runs with the ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS it is given.
# Exit status: 0 passed, 1 failed, 77 skipped (a needed X tool is missing).
set -uo pipefail

app=${1:?usage: window-exit.sh path/to/limitcalc [atspi]}
mode=${2:-}
source "$(dirname "$0")/../scripts/private-x.sh"
require_tools Xvfb xdotool
bus_launcher=/usr/libexec/at-spi-bus-launcher
if [[ $mode == atspi ]]; then
    require_tools dbus-launch
    [[ -x $bus_launcher ]] || skip_test "$bus_launcher is not installed (at-spi2-core)"
    /usr/bin/python3 -c 'import pyatspi, orca.orca_platform' 2>/dev/null ||
        skip_test "Orca (the orca package, with python3-pyatspi) is not installed"
fi
open_session
bus_pid="" launcher_pid="" listener_pid=""
stop_all() {
    [[ -n $listener_pid ]] && kill "$listener_pid" 2>/dev/null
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
if [[ $mode == atspi ]]; then
    start_accessibility_bus || fail "dbus-launch did not start a session bus"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
    # The screen reader, which listens to every key: the bridge holds each
    # key event until Orca has seen it (its speech stubbed out, as in the
    # screen-reader test).
    mkdir -p "$work/prefs"
    /usr/bin/python3 "$(dirname "$0")/../tests/e2e/orca-logged.py" "$work/prefs" \
        "$work/orca.log" >"$work/orca.out" 2>&1 &
    listener_pid=$!
fi
# Allocation stacks through libraries built without frame pointers (libdbus)
# are complete only with the full unwinder; the leak suppressions match the
# functions on them.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"

"$app" >"$work/app.log" 2>&1 &
app_pid=$!

# Windows named $1 that are visible.
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
# Waits up to $3 seconds until `visible $1` is $2.
wait_visible() {
    local tries=$(($3 * 10))
    for _ in $(seq "$tries"); do
        [[ $(visible "$1") -eq $2 ]] && return 0
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended early"
        sleep 0.1
    done
    fail "$(visible "$1") windows named $1, expected $2"
}

wait_visible '^limitcalc$' 1 30
wid=$(xdotool search --onlyvisible --name '^limitcalc$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
# No window manager: the client area, menu bar first, starts at (X, Y).
menu=19
cx=$X
cy=$((Y + menu))
# Presses Return in the newest visible window named $1 until `visible $1` is
# $2: the key may come before the window has the input focus.
press_return_until() {
    local box
    for _ in $(seq 10); do
        box=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$wid" | tail -n1)
        [[ -n $box ]] && xdotool windowfocus --sync "$box" 2>/dev/null
        xdotool key Return
        for _ in $(seq 10); do
            [[ $(visible "$1") -eq $2 ]] && return 0
            sleep 0.1
        done
    done
    fail "$(visible "$1") windows named $1 after Return, expected $2"
}
click_at() { xdotool mousemove --sync $((cx + $1)) $((cy + $2)) click 1; }
menu_item() {  # the first item of the menu whose title lies at client x $1
    xdotool mousemove --sync $((X + $1)) $((Y + 8)) click 1
    sleep 0.3
    xdotool key Down Return
}

# The reveal ends about 4.2 s after start; the sanitizers slow the start.
sleep 6

# Edit1 (295,68 in GroupBox1 at 11,2; 65 x 24), then CALCULAR (11,10 in Panel1
# of the frame at 8,404; 178 x 49): the text is no number, the box opens.
click_at 338 82
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "%s%n%x'%1'"
click_at 114 445
wait_visible '^limitcalc$' 2 10
press_return_until '^limitcalc$' 1

# The menu may not be open yet when the keys come: try again.
for _ in 1 2 3; do
    menu_item 58
    for _ in $(seq 30); do
        [[ $(visible '^SOBRE\.\.\.$') -eq 1 ]] && break 2
        sleep 0.1
    done
done
wait_visible '^SOBRE\.\.\.$' 1 5
sleep 1.2  # one colour tick while it is open
press_return_until '^SOBRE\.\.\.$' 0

for _ in 1 2 3; do
    menu_item 19
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break 2
        sleep 0.1
    done
done
kill -0 "$app_pid" 2>/dev/null && fail "File > Exit did not end the program"
wait "$app_pid"
status=$?
app_pid=""
[[ $status -eq 0 ]] || fail "exit status $status"
if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/app.log"; then
    fail "sanitizer report"
fi
echo "PASS"
