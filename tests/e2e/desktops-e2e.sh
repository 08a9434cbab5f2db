#!/usr/bin/env bash
# The real program on the desktops people have, each row on a private X
# server of its own (or a headless Wayland compositor): window managers with
# tall caption bars and task bars (openbox, icewm, fvwm, xfwm4), a large GTK
# font, GTK's dark theme, small screens, a dense screen without Qt's scaling,
# right-to-left text in the error box, Wayland with and without a compositor.
# Judged on screenshots and on the windows' geometry: the whole control area
# shows below the menu bar, the fixed colours stand on a light face, the About
# dialog (opened with the pointer) lies on the screen, fonts and layout keep
# one scale.
#
#   desktops-e2e.sh path/to/limitcalc
#   DESKTOPS_ONLY=REGEX desktops-e2e.sh ...   the classic row and the matching ones
# Exit status: 0 passed, 1 failed, 77 skipped (a needed tool is missing).
set -uo pipefail

app=${1:?usage: desktops-e2e.sh path/to/limitcalc}
source "$(dirname "$0")/../../scripts/private-x.sh"
require_tools Xvfb xdotool xwininfo xprop xrdb import convert compare openbox icewm fvwm xfwm4 \
    xfconf-query dbus-launch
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
    ax="" ay=""
    start_private_x "$row" "$1" || fail "Xvfb did not start"
    xprop -root -spy _LIMITCALC_TEST >/dev/null 2>&1 &
    holder_pid=$!
}
end_desktop() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
    [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
    [[ -n $holder_pid ]] && kill "$holder_pid" 2>/dev/null
    [[ -n ${DBUS_SESSION_BUS_PID:-} ]] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    app_pid="" wm_pid="" holder_pid="" xvfb_pid=""
    unset DBUS_SESSION_BUS_PID DBUS_SESSION_BUS_ADDRESS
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

# Waits until a window manager has taken the screen.
wm_ready() {  # NAME
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
        sleep 0.1
    done
    fail "$1 did not start: $(cat "$row/wm.log")"
}
# openbox with a 28-pt caption font (a caption bar of 58 px above the client).
openbox_large_title() {
    mkdir -p "$row/data/themes/large/openbox-3"
    printf 'border.width: 1\npadding.width: 4\npadding.height: 4\nwindow.handle.width: 0\n' \
        >"$row/data/themes/large/openbox-3/themerc"
    cat >"$row/rc.xml" <<'EOF'
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><name>large</name><titleLayout>NLIMC</titleLayout>
    <font place="ActiveWindow"><name>DejaVu Sans</name><size>28</size></font>
    <font place="InactiveWindow"><name>DejaVu Sans</name><size>28</size></font>
  </theme>
</openbox_config>
EOF
    XDG_DATA_HOME="$row/data" openbox --config-file "$row/rc.xml" >"$row/wm.log" 2>&1 &
    wm_pid=$!
    wm_ready openbox
}
# icewm with its own theme and task bar (which takes 26 px at the bottom).
icewm_default() {
    ICEWM_PRIVCFG="$row/icewm" icewm >"$row/wm.log" 2>&1 &
    wm_pid=$!
    wm_ready icewm
}
# fvwm with its built-in decorations.
fvwm_default() {
    printf 'Style * ClickToFocus\n' >"$row/fvwm2rc"
    fvwm -f "$row/fvwm2rc" >"$row/wm.log" 2>&1 &
    wm_pid=$!
    wm_ready fvwm
}
# xfwm4 with the theme Default-xhdpi (a 58-px caption bar, 12-px borders),
# its settings on a session bus of the row's own.
xfwm4_xhdpi() {
    eval "$(dbus-launch --sh-syntax)"
    xfconf-query -c xfwm4 -p /general/theme -n -t string -s Default-xhdpi ||
        fail "xfconf did not take the theme"
    xfconf-query -c xfwm4 -p /general/use_compositing -n -t bool -s false
    xfwm4 --compositor=off >"$row/wm.log" 2>&1 &
    wm_pid=$!
    wm_ready xfwm4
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
# Each status bar panel's text shows whole: drawn (dark ink inside the panel)
# and cut nowhere, so no ink on the inside's outermost columns and rows
# (where a text too large for its panel is clipped). The panels' insides, in
# the bar at 0,486 of the control area: 2..96, 102..196 and 202..702, rows 3
# to 22; the right-justified credit may end on the last one.
status_texts_whole() {
    local left right edges d
    for panel in "2 96 1" "102 196 1" "202 702 0"; do
        read -r left right edges <<<"$panel"
        d=$(darkest_at "$left" 489 $((right - left + 1)) 20)
        below "$d" 0.4 || fail "no text in the status bar panel at $left (darkest $d)"
        local checks=("$left 489 1 20" "$left 489 $((right - left + 1)) 1"
            "$left 508 $((right - left + 1)) 1")
        ((edges)) && checks+=("$right 489 1 20")
        for c in "${checks[@]}"; do
            read -r -a box <<<"$c"
            d=$(darkest_at "${box[@]}")
            below 0.5 "$d" || fail "the status bar text at $left..$right is cut at ${box[*]} (darkest $d)"
        done
    done
}
# The relative luminance (0..1) of a colour, and of the darkest pixel (the
# core of a text's strokes) in the rectangle x y w h of an image.
luminance_of() { convert xc:"rgb($1)" -grayscale Rec709Luminance -format "%[fx:minima]" info:; }
darkest_luminance() {  # IMAGE X Y W H
    convert "$1" -crop "$4x$5+$2+$3" +repage -grayscale Rec709Luminance -format "%[fx:minima]" info:
}
# The text in the rectangle x y w h of the control area reads on the given
# background at a contrast of at least MIN (WCAG 2).
text_reads() {  # X Y W H BACKGROUND_R,G,B MIN
    local ink back
    ink=$(darkest_luminance "$row/shot.png" $((ax + $1)) $((ay + $2)) "$3" "$4")
    back=$(luminance_of "$5")
    awk -v i="$ink" -v b="$back" -v m="$6" 'BEGIN { exit !((b + 0.05) / (i + 0.05) >= m) }' ||
        fail "the text at $1,$2 (${3}x$4) reads below $6:1 on $5 (ink luminance $ink)"
}
# A button's face, at x y of the control area (or of the About dialog), is
# the light face the fixed text colours are chosen for, not a style's own
# dark one.
face_light() {  # X Y
    local grey
    grey=$(mean_at "$1" "$2" 6 3)
    below 0.8 "$grey" || fail "the button face at $1,$2 is dark (grey $grey)"
}
about_face_light() {  # X Y
    import -window "$about" "$row/about.png" 2>/dev/null || fail "no screenshot of the dialog"
    local grey
    grey=$(convert "$row/about.png" -crop "6x3+$1+$2" +repage -colorspace Gray \
        -format "%[fx:mean]" info:)
    below 0.8 "$grey" || fail "OK's face at $1,$2 is dark (grey $grey)"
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
    if [[ -z $ax ]]; then
        # The control area is not on the screen: the menu bar at the top of
        # the client area.
        client_geometry "$wid"
        ax=$cx ay=$((cy + 19))
    fi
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
# ---- The error box ------------------------------------------------------------
# The error box now open beside the main window: box_wid.
wait_for_box() {
    box_wid=""
    for _ in $(seq 50); do
        for w in $(xdotool search --onlyvisible --name '^limitcalc$' 2>/dev/null); do
            [[ $w != "$wid" ]] && box_wid=$w
        done
        if [[ -n $box_wid ]]; then
            sleep 0.5  # mapped; then it takes the keyboard
            return
        fi
        sleep 0.1
    done
    fail "no error box"
}
close_box() {
    xdotool key Return
    for _ in $(seq 30); do
        xdotool search --onlyvisible --name '^limitcalc$' 2>/dev/null | grep -qx "$box_wid" || return 0
        sleep 0.1
    done
    fail "the error box did not close on Return"
}
# The box's message reads left to right: its first text (the grey ink above
# the OK button, the red icon aside) begins with the apostrophe that opens
# the quoted field text, ink at the top of the line, not with the full stop
# that a line turned right to left begins with, ink at its foot.
box_reads_left_to_right() {
    local w h box="" _
    for _ in $(seq 30); do  # until the box has drawn its text
        import -window "$box_wid" "$row/box.png" 2>/dev/null || fail "no screenshot of the error box"
        read -r w h <<<"$(identify -format '%w %h' "$row/box.png")"
        convert "$row/box.png" -crop "${w}x$((h - 50))+0+0" +repage \
            -fx '(abs(r-g) < 0.08 && abs(g-b) < 0.08 && r < 0.45) ? 1 : 0' "$row/ink.png"
        box=$(convert "$row/ink.png" -format %@ info: 2>/dev/null)
        [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && break
        sleep 0.1
    done
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no text in the error box"
    local x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]} top
    top=$(convert "$row/ink.png" -crop "3x5+$x+$y" +repage -format "%[fx:maxima]" info:)
    below 0.5 "$top" || fail "the message's first character is not the apostrophe (text turned right to left?)"
}
# Types right-to-left text into Edit1 (295,68 in GroupBox1 at 11,2; 65 x 24)
# and clicks into it, which reads it and fails: the box for a short word, then
# for that word pasted onto itself to 12,288 characters (a note of the left-out
# ones in the middle).
right_to_left_field() {
    local arabic=$'\u0645\u0631\u062d\u0628\u0627 '
    xdotool mousemove --sync $((ax + 338)) $((ay + 82)) click 1
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 60 "$arabic"
    xdotool mousemove --sync $((ax + 338)) $((ay + 82)) click 1
    wait_for_box
    box_reads_left_to_right
    close_box
    xdotool key --clearmodifiers ctrl+a ctrl+c End
    for _ in $(seq 11); do xdotool key --clearmodifiers ctrl+a ctrl+c End ctrl+v; done
    xdotool mousemove --sync $((ax + 338)) $((ay + 82)) click 1
    wait_for_box
    box_reads_left_to_right
    close_box
}
# The free area of the screen (without panels): wx wy ww wh.
work_area() {
    read -r wx wy ww wh <<<"$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d , |
        awk '{ print $1, $2, $3, $4 }')"
    [[ -n $wh ]] || fail "the window manager reports no work area"
}
# A window's whole frame (caption bar, its buttons, the edges) lies on the
# screen's free area.
frame_in_work_area() {  # WINDOW LABEL
    local l r t b
    client_geometry "$1"
    read -r l r t b <<<"$(frame_extents "$1")"
    work_area
    local fx=$((cx - l)) fy=$((cy - t)) fw=$((cw + l + r)) fh=$((ch + t + b))
    ((fx >= wx && fy >= wy && fx + fw <= wx + ww && fy + fh <= wy + wh)) ||
        fail "$2's frame $fx,$fy ${fw}x$fh is not inside the free area $wx,$wy ${ww}x$wh"
}
# The main window's frame, by its real size, centred on the screen.
main_centred() {  # SCREEN_W SCREEN_H
    local l r t b
    client_geometry "$wid"
    read -r l r t b <<<"$(frame_extents "$wid")"
    local fx=$((cx - l)) fy=$((cy - t)) fw=$((cw + l + r)) fh=$((ch + t + b))
    local want_x=$((($1 - fw) / 2)) want_y=$((($2 - fh) / 2))
    ((want_x < 0)) && want_x=0
    ((want_y < 0)) && want_y=0
    [[ $fx,$fy == "$want_x,$want_y" ]] ||
        fail "the main window's frame (${fw}x$fh) at $fx,$fy, not centred at $want_x,$want_y"
}
# The About dialog shows every control whole: its client reaches past OK
# (547,378, 92 x 33), and the dialog's screenshot shows OK's caption.
about_ok_whole() {
    client_geometry "$about"
    ((cw >= 639 && ch >= 411)) || fail "About's client ${cw}x$ch cuts off OK (to 639,411)"
    import -window "$about" "$row/about.png" 2>/dev/null || fail "no screenshot of the dialog"
    local d
    d=$(convert "$row/about.png" -crop 60x20+563+385 +repage -colorspace Gray \
        -format "%[fx:minima]" info:)
    below "$d" 0.4 || fail "no caption on OK (darkest $d)"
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
gtk_config() {  # FOLDER POINTS
    mkdir -p "$work/$1/gtk-3.0"
    printf '[Settings]\ngtk-font-name=DejaVu Sans %s\n' "$2" >"$work/$1/gtk-3.0/settings.ini"
}
gtk_config gtk 16
gtk_config gtk28 28
dark="QT_QPA_PLATFORMTHEME=gtk3;GTK_THEME=Adwaita:dark"
# The texts in the highlight colours read on their backgrounds where the
# classic palette stands in for a desktop's: a field's value on white
# (Edit1, 306,70 in the control area), a group caption ("DADOS DO ALTO
# FALANTE", GroupBox1's) and a preset's caption ("4dBu / 1,228V", Button2 at
# 28,340) on the face.
highlights="text-reads 310 74 40 16 255,255,255 4.5; text-reads 20 0 160 12 239,239,239 4.5"
highlights+="; text-reads 36 344 90 14 239,239,239 4.5"
# A style that paints its own dark buttons: the buttons' faces (a preset's at
# 30,342; CALCULAR's at 30,424; OK's in the About dialog at 551,381) are light.
faces="button-face-light 30 342; button-face-light 30 424"
cases=(
    "classic desktop: outer size 738 x 558, the light face, About at 244,146|1280x1024|none||client 730x535; status-bar-whole; face 239,239,239; keep-classic; open-about; about-at 244 146; about-closes"
    "openbox with a 36-px caption bar: grown to show the whole control area|1280x1024|openbox||frame 1 1 36 1; client 736x529; inside; status-bar-whole; open-about; about-at 244 146; about-closes"
    "a GTK font of DejaVu Sans 16: grown below the taller menu bar|1280x1024|none|QT_QPA_PLATFORMTHEME=gtk3;XDG_CONFIG_HOME=$work/gtk|taller; inside; status-bar-whole"
    "GTK's dark theme: the light classic palette, dialog texts dark on money green|1280x1024|none|$dark|face 239,239,239; $highlights; open-about; about-at 244 146; about-texts-dark; about-closes"
    "an 800 x 600 screen without a window manager: About moved onto it|800x600|none||status-bar-whole; open-about; about-at 144 142; about-closes"
    "an 800 x 600 screen with openbox: About moved onto it, at every opening|800x600|openbox||inside; open-about; about-inside 800 600; about-at 144 142; about-closes; open-about; about-at 144 142; about-closes"
    "a 640 x 480 screen with openbox: the main window's caption bar reachable|640x480|openbox||caption-reachable"
    "Xft.dpi 192 without Qt's scaling: fonts, style and layout at 96-dpi size|1280x1024|none|QT_ENABLE_HIGHDPI_SCALING=0;@xft-dpi-192|client 730x535; same-as-classic; status-bar-whole"
    "Wayland (weston) with GNOME's fonts: the whole control area|-|wayland|XDG_CURRENT_DESKTOP=GNOME|status-bar-whole"
    "xfwm4 Default-xhdpi: About grown to show OK whole, the main window centred by its real frame|1280x1024|xfwm4-xhdpi||main-centred 1280 1024; inside; open-about; about-ok-whole; about-at 244 146; about-closes"
    "xfwm4 Default-xhdpi on 640 x 480: both windows' frames on the screen, placed by the frame it decorates them with|640x480|xfwm4-xhdpi||main-in-work-area; open-about; about-in-work-area; about-closes"
    "openbox with a 28-pt caption font: About grown to show OK whole|1280x1024|openbox-28pt||inside; open-about; about-ok-whole; about-at 244 146; about-closes"
    "icewm on 640 x 480: both windows' frames on the free area, caption bars reachable|640x480|icewm||caption-reachable; main-in-work-area; open-about; about-in-work-area; about-closes"
    "fvwm on 800 x 600: About at one place at every opening, on the screen|800x600|fvwm||main-centred 800 600; open-about; about-at 144 142; about-in-work-area; about-closes; open-about; about-at 144 142; about-closes"
    "openbox on 640 x 480: About narrowed to the screen, its close box on it|640x480|openbox||main-in-work-area; open-about; about-in-work-area; about-closes"
    "a GTK font of DejaVu Sans 16: the status bar's clock, date and credit whole|1280x1024|none|QT_QPA_PLATFORMTHEME=gtk3;XDG_CONFIG_HOME=$work/gtk|status-texts-whole"
    "a GTK font of DejaVu Sans 28: the status bar's texts whole|1280x1024|none|QT_QPA_PLATFORMTHEME=gtk3;XDG_CONFIG_HOME=$work/gtk28|status-texts-whole"
    "Qt style Adwaita-Dark: the classic style and palette, buttons light, highlight texts readable|1280x1024|none|QT_STYLE_OVERRIDE=Adwaita-Dark|face 239,239,239; $faces; $highlights; open-about; about-button-face-light 551 381; about-texts-dark; about-closes"
    "right-to-left text in a field: the error box reads left to right, a long paste too|1280x1024|none||rtl-field"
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
        main-in-work-area) frame_in_work_area "$wid" "the main window" ;;
        about-in-work-area) frame_in_work_area "$about" "the About dialog" ;;
        main-centred) main_centred "$1" "$2" ;;
        about-ok-whole) about_ok_whole ;;
        status-texts-whole) status_texts_whole ;;
        text-reads) text_reads "$@" ;;
        button-face-light) face_light "$1" "$2" ;;
        about-button-face-light) about_face_light "$1" "$2" ;;
        rtl-field) right_to_left_field ;;
        *) fail "unknown check: $word" ;;
    esac
}

# DESKTOPS_ONLY=REGEX runs the classic row and the rows whose names match.
only=${DESKTOPS_ONLY:-}
for entry in "${cases[@]}"; do
    IFS='|' read -r name screen wm environment checks <<<"$entry"
    current=$name
    [[ -z $only || $entry == "${cases[0]}" || $name =~ $only ]] || continue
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
            case $wm in
                openbox) openbox_tall ;;
                openbox-28pt) openbox_large_title ;;
                icewm) icewm_default ;;
                fvwm) fvwm_default ;;
                xfwm4-xhdpi) xfwm4_xhdpi ;;
            esac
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
