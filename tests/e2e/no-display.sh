#!/usr/bin/env bash
# The real program started without a display it can open: it must say what is
# wrong and what to do, and exit with status 1, instead of Qt's abort with its
# advice to reinstall. Where another platform is chosen, or a display exists,
# it starts as usual.
#   no-display.sh PROGRAM
set -uo pipefail
# The regional settings of whoever runs the test count for nothing: the C
# locale unless a command names another, and no LANGUAGE to translate messages.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs the program for at most 3 s with DISPLAY, QT_QPA_PLATFORM and
# WAYLAND_DISPLAY as given ("-" for unset; "session" for no WAYLAND_DISPLAY
# in a session that calls itself Wayland). No compositor listens anywhere.
run() {
    local display=$1 platform=$2 wayland=$3
    local env_args=(-u WAYLAND_DISPLAY -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE
        XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8)
    [ "$display" = - ] || env_args+=(DISPLAY="$display")
    [ "$platform" = - ] || env_args+=(QT_QPA_PLATFORM="$platform")
    case $wayland in
        -) ;;
        session) env_args+=(XDG_SESSION_TYPE=wayland) ;;
        *) env_args+=(WAYLAND_DISPLAY="$wayland") ;;
    esac
    env "${env_args[@]}" timeout 3 "$program" >"$work/out" 2>"$work/err"
}

# DISPLAY, QT_QPA_PLATFORM, WAYLAND_DISPLAY, what is expected, and the reason
# the message gives. "no-abort": a platform that starts on some machines (a
# DRM device, a frame buffer) and not on others: it starts, or it is refused
# with the program's message naming the platform's own reason, never Qt's
# abort.
cases=(
    "-|-|-|refused|DISPLAY is not set"
    ":99999|-|-|refused|no X server accepts a connection on DISPLAY=\":99999\""
    ":99999|xcb|-|refused|no X server accepts a connection on DISPLAY=\":99999\""
    "nonsense|-|-|refused|DISPLAY=\"nonsense\" names no display"
    "-|-|wayland-99|refused|no Wayland compositor accepts a connection on WAYLAND_DISPLAY=\"wayland-99\", and DISPLAY is not set"
    ":99999|-|/nonexistent/wayland-0|refused|no Wayland compositor accepts a connection on WAYLAND_DISPLAY=\"/nonexistent/wayland-0\", and no X server accepts a connection on DISPLAY=\":99999\""
    "-|-|session|refused|no Wayland compositor accepts a connection on wayland-0 (WAYLAND_DISPLAY is not set), and DISPLAY is not set"
    "-|wayland|none|refused|no Wayland compositor accepts a connection on WAYLAND_DISPLAY=\"none\""
    "-|wayland;xcb|none|refused|no Wayland compositor accepts a connection on WAYLAND_DISPLAY=\"none\", and DISPLAY is not set"
    "-|xcb;wayland|none|refused|DISPLAY is not set, and no Wayland compositor accepts a connection on WAYLAND_DISPLAY=\"none\""
    "-|wayland-egl:option;;xcb|none|refused|no Wayland compositor accepts a connection on WAYLAND_DISPLAY=\"none\", and DISPLAY is not set"
    "-|;|-|refused|DISPLAY is not set"
    "-|XCB|-|refused|DISPLAY is not set"
    "-|Wayland;XCB|none|refused|no Wayland compositor accepts a connection on WAYLAND_DISPLAY=\"none\", and DISPLAY is not set"
    "-|xcb;foo|-|refused|DISPLAY is not set, and Qt has no platform named \"foo\""
    "-|foo|-|refused|Qt has no platform named \"foo\""
    "-|foo;eglfs;xcb|-|no-abort|"
    "-|eglfs|-|no-abort|"
    "-|linuxfb|-|no-abort|"
    "-|minimalegl|-|no-abort|"
    "-|wayland;offscreen|none|starts|"
    "-|OFFSCREEN|-|starts|"
    "-|foo;offscreen|-|starts|"
    "-|offscreen|-|starts|"
    ":99999|offscreen|-|starts|"
    "-|offscreen|wayland-99|starts|"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r display platform wayland expected reason <<<"$entry"
    label="DISPLAY=$display QT_QPA_PLATFORM=$platform WAYLAND_DISPLAY=$wayland"
    run "$display" "$platform" "$wayland"
    status=$?
    if [ "$expected" = starts ]; then
        # Still running when the time is up: it came up.
        [ "$status" -eq 124 ] ||
            fail "$label: the program did not start (status $status): $(cat "$work/err")"
        continue
    fi
    err=$(cat "$work/err")
    if [ "$expected" = no-abort ]; then
        [ "$status" -eq 124 ] && continue
        [ "$status" -eq 1 ] || fail "$label: status $status, expected 1 or a start: $err"
        first=$(head -n1 "$work/err")
        [[ $first =~ ^limitcalc:\ no\ display\ could\ be\ opened:\ .*Qt\'s\ platform\ \"[a-z]+\"\ could\ not\ start\ \(.+\)\.$ ]] ||
            fail "$label: not the program's message with the platform's reason: $err"
        [ "$(sed -n 2,3p "$work/err")" = "Run limitcalc from a desktop session, or on a virtual display with:
    xvfb-run -a limitcalc" ] || fail "$label: not the program's advice: $err"
        continue
    fi
    [ "$status" -eq 1 ] || fail "$label: status $status, expected 1"
    wanted="limitcalc: no display could be opened: $reason.
Run limitcalc from a desktop session, or on a virtual display with:
    xvfb-run -a limitcalc"
    [ "$err" = "$wanted" ] || fail "$label: stderr is:"$'\n'"$err"$'\n'"expected:"$'\n'"$wanted"
    [ ! -s "$work/out" ] || fail "$label: prints on stdout: $(cat "$work/out")"
done

[ "$failures" -eq 0 ] || exit 1
echo "without a display the program says what to do and exits with 1 (${#cases[@]} cases)"
