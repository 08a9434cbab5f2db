#!/usr/bin/env bash
# The Windows window under Wine on a private X server, driven by real input
# (xdotool), against this machine's build of the same window on the same
# server: it starts and the reveal completes; the window looks like the
# Linux one (allowing for the fonts Wine draws with); a click on CALCULAR
# with the start values shows the three readouts the Linux window shows
# ("THRESHOLD = 4dBu", "ATTACK = 1ms", "RELEASE = 20 ms"), compared as
# pictures; a number that cannot be read ("8,5" under American regional
# settings) opens the error box and leaves the window running; Help > Sobre
# opens the About dialog; File > Exit ends the program with status 0; and
# under Brazilian regional settings "8,5" reads and calculates.
#
#   window-wine.sh WINDOWS-FOLDER LINUX-LIMITCALC
# WINEPREFIX must name a prepared prefix (scripts/windows-test makes one);
# E2E_KEEP_SHOTS=DIR keeps the screenshots. Exit status: 0 passed, 1 failed.
set -uo pipefail
folder=${1:?usage: window-wine.sh WINDOWS-FOLDER LINUX-LIMITCALC}
linux=${2:?usage: window-wine.sh WINDOWS-FOLDER LINUX-LIMITCALC}
source "$(dirname "$0")/../../scripts/private-x.sh"
require_tools Xvfb xdotool import convert compare wine
open_session
wine_pid=""
linux_pid=""
close_wine_session() {
    [ -n "$linux_pid" ] && kill "$linux_pid" 2>/dev/null
    [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null
    wineserver -k 2>/dev/null
    if [ -n "${E2E_KEEP_SHOTS:-}" ]; then
        mkdir -p "$E2E_KEEP_SHOTS" && cp "$work"/*.png "$E2E_KEEP_SHOTS/" 2>/dev/null
    fi
    close_session
}
trap close_wine_session EXIT

fail() {
    echo "FAIL: $*"
    [ -n "${DISPLAY:-}" ] && import -window root "$work/failed.png" 2>/dev/null
    echo "--- Windows program's output:"
    cat "$work/wine.log" 2>/dev/null
    exit 1
}

start_private_x "$work" 1024x768 || fail "Xvfb did not start"
wineserver -k 2>/dev/null  # a Wine session started without a display would keep it so

shot() { import -window root "$work/$1.png" 2>/dev/null || fail "screenshot failed"; }
rgb() { # FILE x y (screen)
    convert "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:
}
teal=0,128,128
white=255,255,255

# The client area's origin (cx, cy) of window $1: the menu bar's height
# depends on the menu font, so it is measured where the threshold readout
# (client 227,420, teal until the first calculation) begins.
find_origin() {
    local X Y WIDTH HEIGHT SCREEN y
    eval "$(xdotool getwindowgeometry --shell "$1")"
    for _ in $(seq 100); do
        shot origin
        y=$(convert "$work/origin.png" -crop "1x200+$((X + 229))+$((Y + 400))" +repage txt:- |
            awk -F'[ ,:()]+' '$3 == 0 && $4 == 128 && $5 == 128 { print $2; exit }')
        [ -n "$y" ] && break
        sleep 0.1
    done
    [ -n "$y" ] || fail "window $1: the readouts never appeared"
    cx=$X
    cy=$((Y + 400 + y - 420))
    window_width=$WIDTH
    window_height=$HEIGHT
    menu=$((cy - Y))
}

# The reveal is complete when the resulting impedance's text (client 578,116)
# is drawn.
wait_reveal() {
    local d
    for _ in $(seq 100); do
        shot reveal
        d=$(convert "$work/reveal.png" -crop "40x10+$((cx + 578))+$((cy + 116))" +repage \
            -colorspace Gray -format "%[fx:minima]" info:)
        awk -v d="$d" 'BEGIN { exit !(d < 0.4) }' && return 0
        sleep 0.1
    done
    fail "$1: the reveal did not complete"
}

# CALCULAR, then the readouts white; their three pictures into $1-r0..2.png.
calculate() {
    xdotool mousemove --sync $((cx + 114)) $((cy + 445)) click 1
    for _ in $(seq 100); do
        shot "$1-calculated"
        [[ $(rgb "$work/$1-calculated.png" $((cx + 229)) $((cy + 444))) == "$white" &&
            $(rgb "$work/$1-calculated.png" $((cx + 681)) $((cy + 444))) == "$white" ]] && break
        sleep 0.1
    done
    [[ $(rgb "$work/$1-calculated.png" $((cx + 681)) $((cy + 444))) == "$white" ]] ||
        fail "$1: the readouts did not turn white after CALCULAR"
    local i=0 x
    for x in 227 383 538; do
        convert "$work/$1-calculated.png" -crop "145x49+$((cx + x))+$((cy + 420))" +repage \
            "$work/$1-r$i.png"
        i=$((i + 1))
    done
    # The whole client area below the menu bar, as wide as the layout.
    convert "$work/$1-calculated.png" -crop "705x490+$cx+$cy" +repage "$work/$1-client.png"
}

# Share of pixels (per cent) that differ by more than a fifth between two
# pictures of the same size.
differ() {
    local ae
    ae=$(compare -metric AE -fuzz 20% "$1" "$2" null: 2>&1)
    local size
    size=$(convert "$1" -format "%[fx:w*h]" info:)
    awk -v a="${ae%% *}" -v s="$size" 'BEGIN { printf "%.2f", 100 * a / s }'
}

boxes() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }

# Opens the menu whose title is at client x (in the menu bar) with a click
# and clicks its first row, once the menu's window is up (under Wine a
# visible window of the program's name, shorter than the main window).
first_menu_row() {
    local w X Y WIDTH HEIGHT SCREEN popup=""
    xdotool mousemove --sync $((cx + $1)) $((cy - menu / 2)) click 1
    for _ in $(seq 100); do
        for w in $(xdotool search --onlyvisible --name '^limitcalc$' 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            [[ $HEIGHT -lt 200 ]] && popup=$w && break 2
        done
        sleep 0.1
    done
    [ -n "$popup" ] || fail "the menu at $1 did not open"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 14)) click 1
}

# ---- The reference: this machine's window --------------------------------------
"$linux" >"$work/linux.log" 2>&1 &
linux_pid=$!
wait_for_window '^limitcalc$' || fail "the Linux window did not open"
find_origin "$wid"
wait_reveal "Linux"
calculate linux
kill "$linux_pid"
wait "$linux_pid" 2>/dev/null
linux_pid=""
for _ in $(seq 100); do [[ $(boxes '^limitcalc$') -eq 0 ]] && break; sleep 0.1; done

# ---- The Windows program under Wine ---------------------------------------------
# (the Windows program's own platform; WINDOWS_QPA, say
# "windows:fontengine=freetype", chooses its options)
(cd "$folder" && QT_QPA_PLATFORM=${WINDOWS_QPA:-windows} exec wine ./limitcalc.exe) >"$work/wine.log" 2>&1 &
wine_pid=$!
wait_for_window '^limitcalc$' 300 || fail "the Windows window did not open"
find_origin "$wid"
echo "Windows window $wid at $cx,$((cy - menu)), ${window_width}x$window_height, menu bar $menu px"
wait_reveal "Windows"
echo "reveal done"
calculate wine
# Each readout against the Linux window's three: Wine draws the bold face of
# the layout font a pixel thinner, and a pixel wider or narrower in all, so
# each picture is reduced to its text (black on white), cut to the text's
# box and scaled to one size; then a readout must be at most half as far from
# the same readout of the Linux window as from either other one.
for i in 0 1 2; do
    for side in wine linux; do
        convert "$work/$side-r$i.png" -colorspace gray -threshold 55% -trim +repage \
            -resize '150x14!' -threshold 60% "$work/$side-text$i.png"
    done
done
for i in 0 1 2; do
    same=$(compare -metric AE "$work/wine-text$i.png" "$work/linux-text$i.png" null: 2>&1)
    nearest_other=""
    for j in 0 1 2; do
        [ "$j" = "$i" ] && continue
        d=$(compare -metric AE "$work/wine-text$i.png" "$work/linux-text$j.png" null: 2>&1)
        [[ -z $nearest_other || ${d%% *} -lt $nearest_other ]] && nearest_other=${d%% *}
    done
    echo "readout $i: ${same%% *} pixels from the Linux window's, $nearest_other from the nearest other"
    [[ $((${same%% *} * 2)) -lt $nearest_other ]] ||
        fail "readout $i does not show what the Linux window's shows"
done
d=$(differ "$work/wine-client.png" "$work/linux-client.png")
echo "window: $d % of the client area differs from the Linux window's (fonts)"
awk -v d="$d" 'BEGIN { exit !(d < 8) }' || fail "the window differs from the Linux window's"
echo "CALCULAR shows the Linux window's readouts"

# A number that cannot be read (the regional settings here are American,
# whose decimal symbol is the point): the error box, then the window goes on.
type_impedance() {
    xdotool mousemove --sync $((cx + 338)) $((cy + 82)) click 1
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 40 "$1"
    xdotool mousemove --sync $((cx + 114)) $((cy + 445)) click 1
}
type_impedance "8,5"
for _ in $(seq 100); do [[ $(boxes '^limitcalc$') -ge 2 ]] && break; sleep 0.1; done
[[ $(boxes '^limitcalc$') -ge 2 ]] || fail "no error box for the number 8,5 under en-US"
shot error-box
xdotool key Return
for _ in $(seq 100); do [[ $(boxes '^limitcalc$') -eq 1 ]] && break; sleep 0.1; done
[[ $(boxes '^limitcalc$') -eq 1 ]] || fail "the error box did not close on Return"
kill -0 "$wine_pid" 2>/dev/null || fail "the program ended after the error box"
echo "error box"

# Help > Sobre: the About dialog.
first_menu_row 55
wait_for_window '^SOBRE' 100 || fail "Help > Sobre did not open the About dialog"
shot about
# Closed with its OK button (547,378 in the dialog, 92 x 33); Escape does not
# close it.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --sync $((X + 547 + 46)) $((Y + 378 + 16)) click 1
for _ in $(seq 100); do [[ $(boxes '^SOBRE') -eq 0 ]] && break; sleep 0.1; done
[[ $(boxes '^SOBRE') -eq 0 ]] || fail "the About dialog did not close on OK"
echo "About dialog"

# File > Exit: the program ends, with status 0.
main=$(xdotool search --onlyvisible --name '^limitcalc$' | head -n1)
[ -n "$main" ] || fail "the main window is gone"
first_menu_row 17
for _ in $(seq 300); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$wine_pid" 2>/dev/null && fail "File > Exit did not end the program"
wait "$wine_pid"
status=$?
wine_pid=""
[ "$status" -eq 0 ] || fail "File > Exit ended with status $status"
echo "File > Exit: status 0"

# Brazilian regional settings (Wine takes them from LC_ALL): the decimal comma
# reads, so "8,5" calculates with no error box.
(cd "$folder" && LC_ALL=pt_BR.UTF-8 QT_QPA_PLATFORM=${WINDOWS_QPA:-windows} exec wine ./limitcalc.exe) \
    >"$work/wine.log" 2>&1 &
wine_pid=$!
wait_for_window '^limitcalc$' 300 || fail "pt-BR: the Windows window did not open"
find_origin "$wid"
wait_reveal "pt-BR"
type_impedance "8,5"
for _ in $(seq 100); do
    shot pt-BR
    [[ $(rgb "$work/pt-BR.png" $((cx + 681)) $((cy + 444))) == "$white" ]] && break
    sleep 0.1
done
[[ $(boxes '^limitcalc$') -eq 1 ]] || fail "pt-BR: an error box for 8,5"
[[ $(rgb "$work/pt-BR.png" $((cx + 681)) $((cy + 444))) == "$white" ]] ||
    fail "pt-BR: 8,5 did not calculate"
first_menu_row 17
for _ in $(seq 300); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.1; done
wait "$wine_pid"
status=$?
wine_pid=""
[ "$status" -eq 0 ] || fail "pt-BR: File > Exit ended with status $status"
echo "pt-BR regional settings: the decimal comma reads"
echo "PASS"
