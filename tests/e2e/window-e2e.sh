#!/usr/bin/env bash
# End-to-end run of the real program on a private X server: waits for the
# start-up reveal, clicks into a field and types, moves the pointer over
# "CALCULAR" and clicks it, clicks into another field, and checks each outcome
# on screenshots: the three readouts are teal before, white with black text
# after the click on CALCULAR, and teal again after the click into the field.
# Then it runs the table of input paths whose outcome depends on how the X
# server delivers them (the wheel, typing over a selection, paste, keys in an
# open drop-down list) or that only a real screen shows (the menu's highlight
# against the captions, Qt's command-line options), each judged on screenshots,
# then the long texts: a right-to-left text of 5,041 characters that must
# look the same without the focus, and the error box for 210,000 digits; last
# a new program worked by the keyboard alone, whose results must be those of
# limitcalc-cli.
#
#   window-e2e.sh path/to/limitcalc
# Exit status: 0 passed, 1 failed, 77 skipped (a needed X tool is missing).
set -uo pipefail

app=${1:?usage: window-e2e.sh path/to/limitcalc}
source "$(dirname "$0")/../../scripts/private-x.sh"
require_tools Xvfb xdotool import convert dbus-launch
open_session

current=""  # the table's row and step being run
fail() {
    echo "FAIL: ${current:+$current: }$*"
    if [[ -n ${E2E_KEEP_SHOT:-} && -n ${DISPLAY:-} ]]; then
        import -window root "$E2E_KEEP_SHOT" 2>/dev/null && echo "screenshot: $E2E_KEEP_SHOT"
    fi
    echo "--- program output:"
    cat "$work/app.log" 2>/dev/null
    exit 1
}

# A private X server on the first free display.
start_private_x "$work" || fail "Xvfb did not start"
"$app" >"$work/app.log" 2>&1 &
app_pid=$!

wait_for_window '^limitcalc$' || fail "no visible window named limitcalc"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
echo "window $wid at $X,$Y size ${WIDTH}x$HEIGHT"

# Without a window manager the window has no frame: its client area starts at
# (X, Y) with the menu bar, and the controls lie below the menu bar.
menu=${E2E_MENU_HEIGHT:-19}
cx=$X
cy=$((Y + menu))

shot() { import -window root "$work/shot.png" 2>/dev/null || fail "screenshot failed"; }
# "r,g,b" of the pixel at client coordinates x y.
pixel() {
    local x=$((cx + $1)) y=$((cy + $2))
    convert "$work/shot.png" -format \
        "%[fx:round(255*p{$x,$y}.r)],%[fx:round(255*p{$x,$y}.g)],%[fx:round(255*p{$x,$y}.b)]" info:
}
# The darkest grey (0..1) in the client rectangle x y w h.
darkest() {
    convert "$work/shot.png" -crop "$3x$4+$((cx + $1))+$((cy + $2))" +repage -colorspace Gray \
        -format "%[fx:minima]" info:
}

# Sample points inside Panel3, Panel4 and Panel5 (client coordinates: the frame
# at 8,404, Panel1 at 6,7 in it, the readouts at 213, 369 and 524 in Panel1, 9 px
# down, 145 x 49), near the left and right edges where no caption is drawn, in
# the middle of the height.
readout_points=(229,444 370,444 385,444 526,444 540,444 681,444)
# True when every sample point shows colour $1; sets readout_got to what they show.
readout_colour() {
    local point x y format="" want=""
    for point in "${readout_points[@]}"; do
        x=$((cx + ${point%,*})) y=$((cy + ${point#*,}))
        format+="%[fx:round(255*p{$x,$y}.r)],%[fx:round(255*p{$x,$y}.g)],%[fx:round(255*p{$x,$y}.b)] "
        want+="$1 "
    done
    readout_got=$(convert "$work/shot.png" -format "$format" info:)
    [[ $readout_got == "$want" ]]
}
# Waits up to $2 seconds for all readout points to show colour $1.
wait_readouts() {
    local colour=$1 tries=$(($2 * 4))
    for _ in $(seq "$tries"); do
        shot
        readout_colour "$colour" && return 0
        sleep 0.25
    done
    fail "readouts not $colour: $readout_got"
}

# Moves the pointer to client x y. (xdotool's --sync waits for a movement, so
# it would wait out its timeout when the pointer is there already.)
point_at() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    [[ $X -eq $((cx + $1)) && $Y -eq $((cy + $2)) ]] && return
    xdotool mousemove --sync $((cx + $1)) $((cy + $2))
}
click_at() {  # client x y
    point_at "$1" "$2"
    xdotool click 1
}

teal=0,128,128
white=255,255,255

# The reveal: the readout frame appears about 2.7 s after start, the start-up
# profile and the value labels 1.5 s later. Label5 (at 578,114 in the client)
# is empty until then; its text is dark.
wait_readouts "$teal" 20
for _ in $(seq 40); do
    shot
    awk -v d="$(darkest 578 116 40 10)" 'BEGIN { exit !(d < 0.4) }' && break
    sleep 0.25
done
awk -v d="$(darkest 578 116 40 10)" 'BEGIN { exit !(d < 0.4) }' \
    || fail "the start-up refresh did not fill the resulting impedance"
echo "reveal done"

# Keys alone, before any click: the shown window has the keyboard, and with no
# control focused yet the first Tab enters the keyboard order at Edit4. Eight
# Tabs reach the cut-off field Edit5 ("1000"); entered by Tab its whole text is
# selected, so BackSpace empties it (without the selection it would leave
# "100"). Two Tabs on, Space on CALCULAR calculates and fails on the empty text.
boxes() { xdotool search --onlyvisible --name '^limitcalc$' 2>/dev/null | wc -l; }
for _ in $(seq 8); do xdotool key Tab; done
xdotool key BackSpace Tab Tab space
for _ in $(seq 300); do [[ $(boxes) -ge 2 ]] && break; sleep 0.1; done
[[ $(boxes) -eq 2 ]] || fail "Tab into Edit5 did not select its text (no error box for the empty text)"
xdotool key Return
for _ in $(seq 300); do [[ $(boxes) -eq 1 ]] && break; sleep 0.1; done
[[ $(boxes) -eq 1 ]] || fail "the error box did not close on Return"
# The focus is back on CALCULAR: two Shift+Tabs to Edit5, which selects its
# (empty) text; the cut-off frequency again.
xdotool key shift+Tab shift+Tab
xdotool type --delay 40 "1000"
echo "keyboard order from the start"

# Into Edit1 (295,68 in GroupBox1 at 11,2; 65 x 24), replace its text; the
# click marks the readouts stale (the failed calculation left them white).
click_at 338 82
wait_readouts "$teal" 30
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 "16"

# Over CALCULAR (11,10 in Panel1; 178 x 49), moving, then the click.
for dx in -30 -15 0 15; do
    xdotool mousemove --sync $((cx + 114 + dx)) $((cy + 445))
    sleep 0.05
done
xdotool click 1
wait_readouts "$white" 30
# The fresh look writes the values in black.
d=$(darkest 227 430 145 28)
awk -v d="$d" 'BEGIN { exit !(d < 0.25) }' || fail "no black caption on the threshold readout ($d)"
echo "fresh after CALCULAR"

# Into Edit2 (295,107 in GroupBox1; 65 x 24): the stale look again.
click_at 338 121
wait_readouts "$teal" 30
echo "stale after a click into a field"

# ---- Input paths that only real input shows ------------------------------------
# Qt's own handling of X input differs from events sent inside the program: a
# real wheel first gives a drop-down box the focus, typing a selected text over
# itself still reports an edit, an open list takes the keyboard. One row per
# case: its name, then its steps separated by ";". The rows run in this order
# on the same program, each from the state the rows before left (noted where a
# row relies on it). Steps:
#   fresh | stale        click CALCULAR (the focus is then on it) or into Edit2,
#                        and wait for that look of the readouts
#   click SPOT           a click;  wheel SPOT up|down: one notch over SPOT
#   open BOX             a click on the box's button, then wait for its list
#   tab N | backtab N    N times Tab or Shift+Tab
#   key KEY...           keys (xdotool key);  type TEXT: typed characters
#   expect WHAT          judged on the screen: fresh or stale (the readouts'
#                        look), BOX-open or BOX-closed (its list); a new kind of
#                        check is one more branch of judge() below; so are the
#                        real-screen checks captions-in-menu-highlight,
#                        qt-options-ignored and starts-every-time
# Spots are client points: a control's name (its text), BOX.button, or BOX.list
# (a row of its open list). A box's list is the window as wide as the box, at
# its left edge (left and width in box).
declare -A spot=(
    [Edit2]="338 121" [CALCULAR]="114 445"
    [ComboBox1]="200 223" [ComboBox1.button]="335 223"
    [ComboBox2]="250 43" [ComboBox2.button]="361 43"
    [ComboBox1.list]="200 260" [Edit7]="237 367" [RadioButton1]="405 66" [Button2]="84 370"
)
declare -A box=([ComboBox1]="122 225" [ComboBox2]="193 177")
cases=(
    "wheel over boxes without the focus chooses nothing and takes no focus (Down would then choose)|fresh; wheel ComboBox1 down; wheel ComboBox1.button down; wheel ComboBox2 up; wheel ComboBox2.button down; expect fresh; key Down; expect fresh"
    "wheel over the focused box chooses the next row (ComboBox1 has no row yet)|fresh; click ComboBox1; expect fresh; wheel ComboBox1 down; expect stale"
    "the same text typed over the selection is no change (Edit7 holds 4)|fresh; backtab 6; type 4; expect fresh"
    "a different text typed over the selection is a change|fresh; backtab 6; type 5; expect stale"
    "the same text pasted over itself and the undo of the paste are no change, the undo of the typing is|fresh; backtab 6; key ctrl+c ctrl+v; expect fresh; key ctrl+z; expect fresh; key ctrl+z; expect stale"
    "type-ahead with the list open (ComboBox2 is not on the driver row)|fresh; open ComboBox2; type D; expect stale; expect ComboBox2-open; key Escape; expect ComboBox2-closed"
    "type-ahead with the list closed (ComboBox1 is on its first row)|fresh; backtab 1; type B; expect stale; expect ComboBox1-closed"
    "Tab with the list open closes it and moves on to CALCULAR|stale; open ComboBox1; key Tab; expect ComboBox1-closed; key space; expect fresh"
    "Shift+Tab with the list open closes it and moves back to Edit5, then Edit6|fresh; open ComboBox1; key shift+Tab; expect ComboBox1-closed; key shift+Tab; type 26; expect stale"
    "the wheel over the open list, an edit field, a radio button and a preset button chooses and changes nothing|fresh; open ComboBox1; wheel ComboBox1.list down; wheel ComboBox1.list down; wheel ComboBox1.list up; key Escape; expect ComboBox1-closed; wheel Edit7 down; wheel RadioButton1 up; wheel Button2 down; expect fresh"
    "group captions in the File menu's real highlight|expect captions-in-menu-highlight"
    "Qt's command-line options change nothing|expect qt-options-ignored"
    "the program comes up at every start, also ten started at once|expect starts-every-time"
)

# "r,g,b" of the pixel at screen coordinates x y of the last screenshot.
screen_pixel() {
    convert "$work/shot.png" -format \
        "%[fx:round(255*p{$1,$2}.r)],%[fx:round(255*p{$1,$2}.g)],%[fx:round(255*p{$1,$2}.b)]" info:
}
# Whether colour "r,g,b" is among the pixels of the client rectangle x y w h.
region_has_colour() {
    local hex
    hex=$(IFS=, read -r r g b <<<"$5" && printf '#%02X%02X%02X' "$r" "$g" "$b")
    local colours
    colours=$(convert "$work/shot.png" -crop "$3x$4+$((cx + $1))+$((cy + $2))" +repage -depth 8 \
        -format %c histogram:info:-)
    [[ $colours == *" $hex"* ]]
}

# The File menu opened with the pointer, Exit under the pointer: the colour it
# highlights Exit with is the colour of the group captions (GroupBox2, 3 and 7
# in the menu highlight, GroupBox1 and 4 in the highlight: one colour here).
caption_colour_is_menu_highlight() {
    # The menu opens below its title, at the window's left; Exit is its first
    # row. The pointer rests left of the caption "Exit", inside the row (the
    # pointer itself is not in the screenshot).
    xdotool mousemove --sync $((cx + 15)) $((Y + 9)) click 1
    sleep 0.3
    local hx=$((cx + 12)) hy=$((cy + 11))
    xdotool mousemove --sync "$hx" "$hy"
    sleep 0.3
    shot
    local menu
    menu=$(screen_pixel "$hx" "$hy")
    xdotool key Escape
    sleep 0.3
    shot
    [[ $menu != "$(pixel 700 300)" ]] || fail "the File menu did not open, or Exit is not highlighted"
    # Caption lines: GroupBox1 at 11,2; GroupBox3 at 10,179; GroupBox2 at 8,248;
    # GroupBox7 at 4,62 in GroupBox2; GroupBox4 at 374,24 in GroupBox1.
    local area name x y w h
    for area in "GroupBox1 19 2 180 14" "GroupBox3 18 179 260 14" "GroupBox2 16 248 180 14" \
        "GroupBox7 20 310 600 16" "GroupBox4 393 26 280 16"; do
        read -r name x y w h <<<"$area"
        region_has_colour "$x" "$y" "$w" "$h" "$menu" \
            || fail "the caption of $name is not in the menu's highlight $menu"
    done
}

# Qt's own command-line options change nothing: a second instance started
# with them has the same title, place and size as the first, its menu bar
# reads from the left, and the style sheet paints nothing red.
qt_options_ignored() {
    local before
    before=$(pixel 715 100)
    printf '* { background: red; color: red; }\n' >"$work/red.qss"
    "$app" -qwindowtitle Foo -qwindowgeometry 400x300+10+10 -reverse \
        -stylesheet "$work/red.qss" >"$work/options.log" 2>&1 &
    local second=$! other="" _
    for _ in $(seq 100); do
        other=$(xdotool search --onlyvisible --pid "$second" 2>/dev/null | head -n1)
        [[ -n $other ]] && break
        sleep 0.1
    done
    [[ -n $other ]] || { kill "$second"; fail "the program with Qt's options showed no window"; }
    sleep 0.5
    local name geometry
    name=$(xdotool getwindowname "$other")
    geometry=$(xdotool getwindowgeometry --shell "$other" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
    shot
    local left right colour
    left=$(darkest 2 $((2 - menu)) 40 15)
    right=$(darkest 640 $((2 - menu)) 85 15)
    colour=$(pixel 715 100)
    kill "$second"
    wait "$second" 2>/dev/null
    [[ $name == limitcalc ]] || fail "-qwindowtitle retitled the window: '$name'"
    [[ $geometry == "X=$X Y=$Y WIDTH=$WIDTH HEIGHT=$HEIGHT " ]] \
        || fail "-qwindowgeometry moved or resized the window: $geometry"
    awk -v l="$left" -v r="$right" 'BEGIN { exit !(l < 0.4 && r > 0.6) }' \
        || fail "-reverse mirrored the menu bar (darkest left $left, right $right)"
    [[ $colour == "$before" && $colour != 255,0,0 ]] \
        || fail "-stylesheet repainted the window ($colour, was $before)"
}

# Ten instances started at once all come up: none ends within 4 s (an X
# server may refuse a connection that follows another one's end at once, and
# Qt then aborts the start).
starts_every_time() {
    local pids=() pid ended=0 _
    for _ in $(seq 10); do
        timeout 4 "$app" >>"$work/starts.log" 2>&1 &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid"
        [[ $? -eq 124 ]] || ended=$((ended + 1))
    done
    [[ $ended -eq 0 ]] || fail "$ended of 10 starts ended at once: $(sort -u "$work/starts.log")"
}

windows() { xdotool search --onlyvisible --name '^limitcalc$' 2>/dev/null | wc -l; }
# True when the list of box $1 is shown: a window of the program (it has no
# title) at the box's left edge and as wide as the box.
list_shown() {
    local left width w X Y WIDTH HEIGHT SCREEN WINDOW
    read -r left width <<<"${box[$1]}"
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [[ $X -eq $((cx + left)) && $WIDTH -eq $width ]] && return 0
    done
    return 1
}
# An outcome that nothing announces is judged once the program has had the time
# to handle the input and repaint.
settle() { sleep 0.4; }
judge() {  # WHAT
    case $1 in
        fresh)
            settle
            shot
            readout_colour "$white" || return 1
            ;;
        stale) wait_readouts "$teal" 30 ;;
        *-open | *-closed)
            local name=${1%-*} want=${1##*-}
            for _ in $(seq 50); do
                if list_shown "$name"; then
                    [[ $want == open ]] && return 0
                else
                    [[ $want == closed ]] && return 0
                fi
                sleep 0.1
            done
            return 1
            ;;
        captions-in-menu-highlight) caption_colour_is_menu_highlight ;;
        qt-options-ignored) qt_options_ignored ;;
        starts-every-time) starts_every_time ;;
        *) fail "unknown check: $1" ;;
    esac
}
step() {  # WORD ARGS...
    local word=$1
    shift
    case $word in
        fresh)
            click_at ${spot[CALCULAR]}
            wait_readouts "$white" 30
            ;;
        stale)
            click_at ${spot[Edit2]}
            wait_readouts "$teal" 30
            ;;
        click) click_at ${spot[$1]} ;;
        wheel)
            local button=5
            [[ $2 == up ]] && button=4
            point_at ${spot[$1]}
            xdotool click $button
            ;;
        open)
            click_at ${spot[$1.button]}
            judge "$1-open" || fail "the list of $1 did not open"
            ;;
        tab | backtab)
            local key=Tab
            [[ $word == backtab ]] && key=shift+Tab
            for _ in $(seq "$1"); do xdotool key "$key"; done
            ;;
        key) xdotool key "$@" ;;
        type) xdotool type --delay 40 "$*" ;;
        expect) judge "$1" || fail "not $1" ;;
        *) fail "unknown step: $word" ;;
    esac
}
for row in "${cases[@]}"; do
    name=${row%%|*}
    IFS=';' read -ra steps <<<"${row#*|}"
    for s in "${steps[@]}"; do
        read -ra words <<<"$s"
        current="$name: ${words[*]}"
        step "${words[@]}"
    done
    echo "ok: $name"
done
current=""

# ---- Long texts ------------------------------------------------------------------
# Edit3 (295,145 in GroupBox1 at 11,2; 65 x 24) gets "א" + "abcdefgh," x 560
# (5,041 characters) by real typing and pasting. Without the focus it must show
# the pixels it showed with it, but for the caret: any difference lies in one
# band a few pixels wide.
field_shot() {  # FILE: the inside of Edit3, without its border
    shot
    convert "$work/shot.png" -crop "61x20+$((cx + 308))+$((cy + 149))" +repage "$1"
}
same_but_caret() {  # FOCUSED UNFOCUSED WHAT
    local box
    box=$(compare "$1" "$2" -compose src -highlight-color red -lowlight-color none png:- 2>/dev/null |
        convert - -trim -format "%w %@" info: 2>/dev/null) || true
    # "-trim" leaves a 1x1 remnant when nothing differs.
    read -r width _ <<<"$box"
    [[ -z $box || $width -le 4 ]] || fail "$3: the unfocused field differs beyond the caret ($box)"
    # Text is drawn smoothed: many colours; an empty field has one.
    (($(convert "$2" -format "%k" info:) > 8)) || fail "$3: the unfocused field shows no text"
}
current="long right-to-left text in Edit3"
click_at 339 159
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "abcdefgh,"
xdotool key --clearmodifiers ctrl+a ctrl+c End
xdotool key --clearmodifiers --delay 2 --repeat 559 ctrl+v
xdotool key Home
xdotool type --delay 20 "א"
xdotool key End
sleep 0.5
field_shot "$work/end-focused.png"
xdotool key Tab
sleep 0.5
field_shot "$work/end-unfocused.png"
same_but_caret "$work/end-focused.png" "$work/end-unfocused.png" "caret at the end"
# Back by Shift+Tab (which selects all), the caret to Home, out again.
xdotool key shift+Tab Home
sleep 0.5
field_shot "$work/home-focused.png"
xdotool key Tab
sleep 0.5
field_shot "$work/home-unfocused.png"
same_but_caret "$work/home-focused.png" "$work/home-unfocused.png" "caret at Home"
# A click back puts the caret where it lands: the field shows the same
# stretch, with the caret at the click.
click_at 330 159
sleep 0.5
field_shot "$work/clicked.png"
same_but_caret "$work/clicked.png" "$work/home-unfocused.png" "click back"
echo "ok: long right-to-left text looks the same without the focus"

# A field of 210,000 digits (Edit1, at 295,68 in GroupBox1); the click into
# Edit4 (228,29 in GroupBox2 at 8,248) reads it and fails: the error box lies
# inside the screen and its lines end short of its right edge, so the whole
# message shows, its end too.
current="error box for 210,000 characters"
click_at 339 82
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$(printf '1234567890%.0s' $(seq 12))12345"  # 125 digits
for _ in 1 2 3; do xdotool key --clearmodifiers ctrl+a ctrl+c End ctrl+v; done  # 1,000
xdotool key --clearmodifiers ctrl+a ctrl+c End
xdotool key --clearmodifiers --delay 2 --repeat 209 ctrl+v
click_at 266 289
# The pasted keys queue up in the program, which under load takes its time to
# read them all: the box is awaited for up to a minute, then until its place
# and size stay the same between two looks (the box is laid out for its
# message once shown).
box_wid=""
for _ in $(seq 600); do
    for w in $(xdotool search --onlyvisible --name '^limitcalc$' 2>/dev/null); do
        [[ $w != "$wid" ]] && box_wid=$w
    done
    [[ -n $box_wid ]] && break
    sleep 0.1
done
[[ -n $box_wid ]] || fail "no error box"
box_geometry="" previous=""
for _ in $(seq 100); do
    box_geometry=$(xdotool getwindowgeometry --shell "$box_wid" 2>/dev/null)
    [[ -n $box_geometry && $box_geometry == "$previous" ]] && break
    previous=$box_geometry
    sleep 0.2
done
eval "$(sed 's/^/BOX_/' <<<"$box_geometry")"
# The private server's screen is 1280 x 1024.
((BOX_X >= 0 && BOX_Y >= 0 && BOX_X + BOX_WIDTH <= 1280 && BOX_Y + BOX_HEIGHT <= 1024)) ||
    fail "the box at $BOX_X,$BOX_Y ${BOX_WIDTH}x$BOX_HEIGHT is not inside the screen"
# No line runs into the box's right margin, where a line too long for the box
# would be cut (the OK button, at the bottom, is left out).
shot
edge=$(convert "$work/shot.png" -crop "24x$((BOX_HEIGHT - 60))+$((BOX_X + BOX_WIDTH - 24))+$BOX_Y" \
    +repage -colorspace Gray -format "%[fx:minima]" info:)
awk -v d="$edge" 'BEGIN { exit !(d > 0.6) }' || fail "the message runs into the box's right edge ($edge)"
xdotool key Return
for _ in $(seq 300); do [[ $(boxes) -eq 1 ]] && break; sleep 0.1; done
[[ $(boxes) -eq 1 ]] || fail "the error box did not close on Return"
echo "ok: the error box for 210,000 characters shows its text whole"
current=""

# No error box came up and the program is still running.
count=$(windows)
[[ $count -eq 1 ]] || fail "$count windows named limitcalc (an error box?)"
kill -0 "$app_pid" 2>/dev/null || fail "the program has ended"

# ---- The keyboard alone ------------------------------------------------------------
# A new program under pt_BR, worked by keys alone after its reveal: every field
# typed (each entered by Tab, its old text selected), a row chosen in each box
# by type-ahead, the maximum compression by arrow key, CALCULAR by Space. No
# pointer passes over CALCULAR, yet the five texts the window shows are those
# of limitcalc-cli for the same fields. They are read over AT-SPI.
current="the keyboard alone gives limitcalc-cli's results"
kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
cli=$(dirname "$app")/../cli/limitcalc-cli
[[ -x $cli ]] || fail "no limitcalc-cli beside the program ($cli)"
[[ -x /usr/libexec/at-spi-bus-launcher ]] || fail "the AT-SPI bus launcher is missing (at-spi2-core)"
start_accessibility_bus || fail "dbus-launch did not start a session bus"
trap 'kill "$launcher_pid" "$bus_pid" 2>/dev/null; close_session' EXIT
LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" >"$work/app.log" 2>&1 &
app_pid=$!
wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n1)
    [[ -n $wid ]] && break
    sleep 0.1
done
[[ -n $wid ]] || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$wid")"
cx=$X cy=$((Y + menu))
# The keys go to the window below the pointer (no window manager): a point of
# the client area far from CALCULAR.
point_at 700 300
for _ in $(seq 100); do
    shot
    awk -v d="$(darkest 578 116 40 10)" 'BEGIN { exit !(d < 0.4) }' && break
    sleep 0.1
done
awk -v d="$(darkest 578 116 40 10)" 'BEGIN { exit !(d < 0.4) }' || fail "the reveal did not end"
# From no control focused, Tab enters at Edit4; the keyboard order then goes
# Button2, Button3, Edit7, Button5, Button4, Edit6, Edit5, ComboBox1,
# CALCULAR, Edit1, Edit2, Edit3, ComboBox2, the checked radio button.
keys() { xdotool key --delay 60 "$@"; }
typed() { xdotool type --delay 60 "$1"; }
keys Tab; typed 2500                      # Edit4, the amplifier's power
keys Tab Tab Tab BackSpace                # Edit7 emptied: the gain route
keys Tab Tab Tab; typed 26                # Edit6
keys Tab; typed 1200                      # Edit5, the cut-off
keys Tab; typed X                         # ComboBox1: "XTA - DP 4xx", processor 1
keys Tab Tab; typed 8                     # past CALCULAR, Edit1
keys Tab; typed 2                         # Edit2, the count
keys Tab; typed 500                       # Edit3, the unit power
keys Tab; typed " "                       # ComboBox2: "    ALTO FALANTE"
keys Tab Up                               # maximum compression
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
LC_ALL=pt_BR.UTF-8 "$cli" --impedance 8 --count 2 --unit-power 500 --transducer loudspeaker \
    --compression max --cutoff 1200 --amp-power 2500 --gain 26 --processor 1 >"$work/cli.txt" ||
    fail "limitcalc-cli failed"
for _ in $(seq 50); do
    /usr/bin/python3 "$(dirname "$0")/read-results.py" limitcalc >"$work/window.txt" 2>&1 &&
        cmp -s "$work/cli.txt" "$work/window.txt" && break
    sleep 0.1
done
cmp -s "$work/cli.txt" "$work/window.txt" ||
    fail "the window shows $(paste -sd'|' "$work/window.txt"); limitcalc-cli gives $(paste -sd'|' "$work/cli.txt")"
echo "ok: $current"
current=""
echo "PASS"
