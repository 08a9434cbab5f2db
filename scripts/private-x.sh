# Sourced by the scripts that run the real program on a private X server.
source "$(dirname "${BASH_SOURCE[0]}")/skip-test.sh"
#
#   start_private_x WORKDIR [WIDTHxHEIGHT]
# starts Xvfb (1280x1024 unless given, 24 bits, 96 dpi, no TCP) on the first free display,
# sets xvfb_pid, and exports DISPLAY, a private XDG_RUNTIME_DIR under WORKDIR,
# the xcb platform and the C.UTF-8 locale (no LANGUAGE) for the programs started after it.
# Returns 1, with Xvfb's output on stderr, when the server does not come up.
start_private_x() {
    local work=$1 size=${2:-1280x1024}
    # Xvfb reports the display it took on fd 3.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -dpi 96 -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        cat "$work/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$work/display")"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8
    unset LANGUAGE
}

#   wait_for_window NAME_REGEX [TENTHS]
# sets wid to the first visible window whose name matches, waiting up to
# TENTHS tenths of a second (100 unless given); wid is empty when none came.
wait_for_window() {
    local name=$1 tenths=${2:-100} _
    wid=""
    for _ in $(seq "$tenths"); do
        wid=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1)
        [[ -n $wid ]] && return 0
        sleep 0.1
    done
    return 1
}

#   require_tools TOOL...
# skips the test (skip_test) when one of the tools is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || skip_test "$tool is not installed"
    done
}

#   start_accessibility_bus
# starts a private session bus and the AT-SPI bus on it (its log in
# $work/atspi.log), exports DBUS_SESSION_BUS_ADDRESS and sets $bus_pid and
# $launcher_pid for the caller to stop; returns 1 when no session bus starts.
# Waits, up to 10 s, until the accessibility bus answers.
start_accessibility_bus() {
    eval "$(dbus-launch --sh-syntax)" || return 1
    bus_pid=$DBUS_SESSION_BUS_PID
    export DBUS_SESSION_BUS_ADDRESS
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
    launcher_pid=$!
    local _
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
        sleep 0.1
    done
}

#   open_session
# makes the work folder $work and, at exit, stops the program ($app_pid) and
# the server ($xvfb_pid) and removes the folder.
open_session() {
    work=$(mktemp -d)
    app_pid=""
    xvfb_pid=""
    trap close_session EXIT
}
close_session() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
