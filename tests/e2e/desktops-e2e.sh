#!/usr/bin/env bash
# The real program on the desktops people have, each row on a private X
# server of its own (or a headless Wayland compositor): a window manager with
# a 36-px caption bar, a large GTK font, GTK's dark theme, small screens, a
# dense screen without Qt's scaling, Wayland with and without a compositor.
# Judged on screenshots and on the windows' geometry: the whole control area
# shows below the menu bar, the fixed colours stand on a light face, the About
# dialog (opened with the pointer) lies on the screen, fonts and layout keep
# one scale.
#
#   desktops-e2e.sh path/to/limitcalc
# Exit status: 0 passed, 1 failed, 77 skipped (a needed tool is missing).
set -uo pipefail

app=${1:?usage: desktops-e2e.sh path/to/limitcalc}
source "$(dirname "$0")/../../scripts/private-x.sh"
require_tools Xvfb xdotool xwininfo xprop xrdb import convert compare openbox
open_session

current=""
fail() {
    echo "FAIL: ${current:+$current: }$*"
    echo "--- program output:"
    cat "$row/app.log" 2>/dev/null
    exit 1
}

# ---- One row's desktop ------------------------------------------------------
row=""
holder_pid=""
wm_pid=""
# A private X server of the given size; a client that stays connected, so the
# server keeps its resources (xrdb) when the others leave.
desktop() {  # WIDTHxHEIGHT
    row=$(mktemp -d "$work/row.XXXX")
    start_private_x "$row" "$1" || fail "Xvfb did not start"
    xprop -root -spy _LIMITCALC_TEST >/dev/null 2>&1 &
    holder_pid=$!
}
end_desktop() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
    [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
    [[ -n $holder_pid ]] && kill "$holder_pid" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    app_pid="" wm_pid="" holder_pid="" xvfb_pid=""
    unset DISPLAY
}
# openbox with a theme whose caption bar takes 36 px above the client area
# (1-px borders, no handle below).
openbox_tall() {
    mkdir -p "$row/data/themes/tall/openbox-3"
    cat >"$row/data/themes/tall/openbox-3/themerc" <<'EOF'
border.width: 1
padding.width: 4
padding.height: 9
window.handle.width: 0
window.client.padding.width: 0
window.client.padding.height: 0
EOF
    cat >"$row/rc.xml" <<'EOF'
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><name>tall</name><titleLayout>NLIMC</titleLayout>
    <font place="ActiveWindow"><name>DejaVu Sans</name><size>10</size></font>
    <font place="InactiveWindow"><name>DejaVu Sans</name><size>10</size></font>
  </theme>
</openbox_config>
EOF
    XDG_DATA_HOME="$row/data" openbox --config-file "$row/rc.xml" >"$row/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 50); do
        grep -q 'window id' <<<"$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" && return
        sleep 0.1
    done
    fail "openbox did not start: $(cat "$row/openbox.log")"
}

# Starts the program with the given environment and waits for its window and,
# unless wait_for_readouts is 0 (a screen too small to show them), the end of
# the start-up reveal (the readouts' teal shows).
wait_for_readouts=1
start_app() {  # VAR=VALUE...
    env "$@" "$app" >"$row/app.log" 2>&1 &
    app_pid=$!
    wait_for_window '^limitcalc$' || fail "no visible window named limitcalc"
    if [[ $wait_for_readouts == 0 ]]; then
        sleep 1
        return
    fi
    for _ in $(seq 40); do
        shot
        control_area && return
        sleep 0.25
    done
    fail "the readouts did not appear"
}

shot() { import -window root "$row/shot.png" 2>/dev/null || fail "screenshot failed"; }
# The client area's place and size (no frame): cx cy cw ch.
client_geometry() {
    local info
    info=$(xwininfo -id "$1") || fail "no window $1"
    cx=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    cy=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    cw=$(awk '/Width:/ { print $NF }' <<<"$info")
    ch=$(awk '/Height:/ { print $NF }' <<<"$info")
}
# The frame's thickness: left right top bottom ("0 0 0 0" without a window manager).
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,
}
# The top-left corner of the control area on the screen (ax ay), found on the
# last screenshot: the three readouts' teal, whose bounding box ends at 682,
# 468 of the control area (the only teal besides the caption "CALCULAR", which
# lies inside that box).
control_area() {
    local box
    box=$(convert "$row/shot.png" -fill black +opaque '#008080' -fill white -opaque '#008080' \
        -format %@ info: 2>/dev/null)  # WxH+X+Y of the white
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    ((w > 300 && h > 40)) || return 1
    ax=$((x + w - 1 - 682))
    ay=$((y + h - 1 - 468))
}
# Mean grey (0..1) and darkest grey of the rectangle x y w h of the control area.
mean_at() {
    convert "$row/shot.png" -crop "$3x$4+$((ax + $1))+$((ay + $2))" +repage -colorspace Gray \
        -format "%[fx:mean]" info:
}
darkest_at() {
    convert "$row/shot.png" -crop "$3x$4+$((ax + $1))+$((ay + $2))" +repage -colorspace Gray \
        -format "%[fx:minima]" info:
}
pixel_at() {  # x y of the control area -> r,g,b
    local x=$((ax + $1)) y=$((ay + $2))
    convert "$row/shot.png" -format \
        "%[fx:round(255*p{$x,$y}.r)],%[fx:round(255*p{$x,$y}.g)],%[fx:round(255*p{$x,$y}.b)]" info:
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# ---- Checks ------------------------------------------------------------------
# The whole status bar shows, 705 x 24 at the bottom of the control area: its
# clock and date are drawn, and its last rows are the bar's light face, not
# whatever lies beyond the window (the frame, the desktop).
status_bar_whole() {
    local clock bottom
    clock=$(darkest_at 10 489 80 16)
    below "$clock" 0.4 || fail "no clock in the status bar (darkest $clock)"
    bottom=$(mean_at 210 505 230 5)
    below 0.8 "$bottom" || fail "the status bar's last rows are cut off (mean $bottom)"
}
# On X, the control area also lies inside the client area, below the menu bar.
control_area_inside() {
    client_geometry "$wid"
    ((ax >= cx && ay > cy && ax + 705 <= cx + cw && ay + 510 <= cy + ch)) ||
        fail "control area at $ax,$ay (705x510) not inside the client $cx,$cy ${cw}x$ch"
}
client_size_is() {  # WxH
    client_geometry "$wid"
    [[ ${cw}x$ch == "$1" ]] || fail "client area ${cw}x$ch, expected $1"
}
# The window's own surface, right of the controls.
face_is() {  # r,g,b
    local face
    face=$(pixel_at 715 100)
    [[ $face == "$1" ]] || fail "the window's face is $face, expected $1"
}
# Opens Help > Sobre with the pointer; sets about to the dialog's window.
open_about() {
    local X Y
    # Help is the menu bar's second title, just above the control area.
    xdotool mousemove --sync $((ax + 58)) $((ay - 9)) click 1
    sleep 0.4
    # Sobre is its first row.
    xdotool mousemove --sync $((ax + 55)) $((ay + 10)) click 1
    local main=$wid
    wait_for_window '^SOBRE\.\.\.$' 50 || fail "Help > Sobre opened no dialog"
    about=$wid wid=$main
    sleep 0.5
}
# The dialog's frame on the screen: fx fy fw fh.
about_frame() {
    local l r t b
    client_geometry "$about"
    read -r l r t b <<<"$(frame_extents "$about")"
    fx=$((cx - ${l:-0})) fy=$((cy - ${t:-0}))
    fw=$((cw + ${l:-0} + ${r:-0})) fh=$((ch + ${t:-0} + ${b:-0}))
}
about_at() {  # X Y: where the frame's top-left corner is
    about_frame
    [[ $fx,$fy == "$1,$2" ]] || fail "About dialog's frame at $fx,$fy (${fw}x$fh), expected $1,$2"
}
about_inside_screen() {  # W H
    about_frame
    ((fx >= 0 && fy >= 0 && fx + fw <= $1 && fy + fh <= $2)) ||
        fail "About dialog's frame $fx,$fy ${fw}x$fh is not inside the ${1}x$2 screen"
}
# OK has the focus: Return closes the dialog.
about_closes() {
    xdotool key Return
    for _ in $(seq 30); do
        xdotool search --onlyvisible --name '^SOBRE\.\.\.$' >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the About dialog did not close on Return"
}
# The About dialog's texts are dark on its money green.
about_texts_dark() {
    import -window "$about" "$row/about.png" 2>/dev/null || fail "no screenshot of the dialog"
    local d
    d=$(convert "$row/about.png" -crop 150x16+17+132 +repage -colorspace Gray -format "%[fx:minima]" info:)
    below "$d" 0.3 || fail "the dialog's text 'Desenvolvido por' is not dark (darkest $d)"
}
# The classic desktop's picture of the control area, kept for comparing.
keep_classic() { convert "$row/shot.png" -crop "705x486+$ax+$ay" +repage "$work/classic.png"; }
# The control area (its status bar aside, whose clock runs) is the classic
# desktop's pixel for pixel, and so is the menu bar's text: one scale.
same_as_classic() {
    convert "$row/shot.png" -crop "705x486+$ax+$ay" +repage "$row/area.png"
    local differ
    differ=$(compare -metric AE "$work/classic.png" "$row/area.png" null: 2>&1)
    [[ $differ == 0 ]] || fail "$differ pixels of the control area differ from the classic desktop"
    local menu
    menu=$(convert "$row/shot.png" -crop "120x19+$ax+$((ay - 19))" +repage -colorspace Gray \
        -format "%[fx:minima]" info:)
    below "$menu" 0.4 || fail "no menu bar text in the 19 px above the controls"
}
main_caption_reachable() {
    local l r t b
    client_geometry "$wid"
    read -r l r t b <<<"$(frame_extents "$wid")"
    ((cx - l >= 0 && cy - t >= 0)) || fail "the main window's frame starts at $((cx - l)),$((cy - t))"
}

# ---- Wayland -----------------------------------------------------------------
# weston's headless backend with its own renderer, so that its screenshooter
# can take the picture. Sets wayland_shot on success; returns 1 where weston
# cannot run here.
wayland_shot() {  # VAR=VALUE... for the program
    local runtime="$row/wayland" weston_pid client
    mkdir -m 700 "$runtime"
    XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --use-pixman --debug \
        --socket=wl-e2e --width=1280 --height=1024 --idle-time=0 >"$row/weston.log" 2>&1 &
    weston_pid=$!
    for _ in $(seq 50); do
        [[ -S $runtime/wl-e2e ]] && break
        sleep 0.1
    done
    if [[ ! -S $runtime/wl-e2e ]]; then
        kill "$weston_pid" 2>/dev/null
        return 1
    fi
    env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wl-e2e QT_QPA_PLATFORM=wayland "$@" \
        "$app" >"$row/app.log" 2>&1 &
    client=$!
    local got=1
    for _ in $(seq 30); do
        sleep 0.5
        rm -f "$row"/wayland-screenshot-*.png
        (cd "$row" && XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wl-e2e timeout 10 \
            weston-screenshooter >/dev/null 2>&1)
        local file
        file=$(ls "$row"/wayland-screenshot-*.png 2>/dev/null | head -n1)
        [[ -n $file ]] || continue
        mv "$file" "$row/shot.png"
        control_area && { got=0; break; }
    done
    kill "$client" "$weston_pid" 2>/dev/null
    wait "$client" "$weston_pid" 2>/dev/null
    return $got
}

# ---- The table -----------------------------------------------------------------
# Each row: its name, the screen, the desktop ("none" or "openbox"), the
# program's environment (";"-separated), and its checks (";"-separated) run
# in order. The classic row comes first: later rows compare with it.
gtk_config() {
    mkdir -p "$work/gtk/gtk-3.0"
    printf '[Settings]\ngtk-font-name=DejaVu Sans 16\n' >"$work/gtk/gtk-3.0/settings.ini"
}
gtk_config
dark="QT_QPA_PLATFORMTHEME=gtk3;GTK_THEME=Adwaita:dark"
cases=(
    "classic desktop: outer size 738 x 558, the light face, About at 244,146|1280x1024|none||client 730x535; status-bar-whole; face 239,239,239; keep-classic; open-about; about-at 244 146; about-closes"
    "openbox with a 36-px caption bar: grown to show the whole control area|1280x1024|openbox||frame 1 1 36 1; client 736x529; inside; status-bar-whole; open-about; about-at 244 146; about-closes"
    "a GTK font of DejaVu Sans 16: grown below the taller menu bar|1280x1024|none|QT_QPA_PLATFORMTHEME=gtk3;XDG_CONFIG_HOME=$work/gtk|taller; inside; status-bar-whole"
    "GTK's dark theme: the light classic palette, dialog texts dark on money green|1280x1024|none|$dark|face 239,239,239; same-as-classic; open-about; about-at 244 146; about-texts-dark; about-closes"
    "an 800 x 600 screen without a window manager: About moved onto it|800x600|none||status-bar-whole; open-about; about-at 144 142; about-closes"
    "an 800 x 600 screen with openbox: About moved onto it, at every opening|800x600|openbox||inside; open-about; about-inside 800 600; about-at 144 142; about-closes; open-about; about-at 144 142; about-closes"
    "a 640 x 480 screen with openbox: the main window's caption bar reachable|640x480|openbox||caption-reachable"
    "Xft.dpi 192 without Qt's scaling: fonts, style and layout at 96-dpi size|1280x1024|none|QT_ENABLE_HIGHDPI_SCALING=0;@xft-dpi-192|client 730x535; same-as-classic; status-bar-whole"
    "Wayland (weston) with GNOME's fonts: the whole control area|-|wayland|XDG_CURRENT_DESKTOP=GNOME|status-bar-whole"
    "Wayland named with no compositor: the program's message and status 1|-|no-compositor|QT_QPA_PLATFORM=wayland;xcb|refused"
)

check() {  # WORD ARGS...
    local word=$1
    shift
    case $word in
        client) client_size_is "$1" ;;
        frame)
            local got
            got=$(frame_extents "$wid")
            [[ $got == "$*" ]] || fail "frame extents '$got', expected '$*'"
            ;;
        taller)
            client_geometry "$wid"
            ((ch > 535)) || fail "client height $ch: the window did not grow"
            ;;
        inside) control_area_inside ;;
        status-bar-whole) status_bar_whole ;;
        face) face_is "$1" ;;
        keep-classic) keep_classic ;;
        same-as-classic) same_as_classic ;;
        open-about) open_about ;;
        about-at) about_at "$1" "$2" ;;
        about-inside) about_inside_screen "$1" "$2" ;;
        about-texts-dark) about_texts_dark ;;
        about-closes) about_closes ;;
        caption-reachable) main_caption_reachable ;;
        *) fail "unknown check: $word" ;;
    esac
}

for entry in "${cases[@]}"; do
    IFS='|' read -r name screen wm environment checks <<<"$entry"
    current=$name
    IFS=';' read -ra env_args <<<"$environment"
    IFS=';' read -ra steps <<<"$checks"
    case $wm in
        no-compositor)
            row=$(mktemp -d "$work/row.XXXX")
            mkdir -m 700 "$row/runtime"
            env -u DISPLAY XDG_RUNTIME_DIR="$row/runtime" WAYLAND_DISPLAY=none \
                QT_QPA_PLATFORM="wayland;xcb" timeout 10 "$app" >"$row/app.log" 2>&1
            status=$?
            [[ $status -eq 1 ]] || fail "status $status, expected 1"
            grep -q '^limitcalc: no display could be opened: no Wayland compositor' "$row/app.log" ||
                fail "not the program's own message"
            ;;
        wayland)
            row=$(mktemp -d "$work/row.XXXX")
            if ! command -v weston >/dev/null || ! wayland_shot "${env_args[@]}"; then
                echo "skip: $name (weston could not run here)"
                continue
            fi
            for s in "${steps[@]}"; do
                read -ra words <<<"$s"
                check "${words[@]}"
            done
            ;;
        *)
            desktop "$screen"
            [[ $wm == openbox ]] && openbox_tall
            program_env=()
            for e in "${env_args[@]}"; do
                if [[ $e == @xft-dpi-192 ]]; then
                    printf 'Xft.dpi: 192\n' >"$row/resources"
                    xrdb -nocpp -merge "$row/resources"
                elif [[ -n $e ]]; then
                    program_env+=("$e")
                fi
            done
            wait_for_readouts=1
            [[ $screen == 640x480 ]] && wait_for_readouts=0
            start_app "${program_env[@]}"
            for s in "${steps[@]}"; do
                read -ra words <<<"$s"
                check "${words[@]}"
            done
            end_desktop
            ;;
    esac
    echo "ok: $name"
done
current=""
echo "PASS"
