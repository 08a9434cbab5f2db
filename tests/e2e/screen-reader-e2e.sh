#!/usr/bin/env bash
# What a blind user hears: the real program on a private X server and a
# private session bus, read by Debian's screen reader Orca over AT-SPI, driven
# by real key presses and clicks (xdotool). Orca runs with its speech
# initialisation stubbed out (no audio device is needed); every utterance is
# read from its debug log ("SPEECH OUTPUT: '...'"). One table of steps and
# what Orca must say, run in order on one session; then a second table on a
# second program started while Orca runs, as on a user's desktop.
#
#   screen-reader-e2e.sh path/to/limitcalc path/to/limitcalc-cli
# Exit status: 0 passed, 1 failed, 77 skipped (a needed tool is missing).
# E2E_KEEP_LOG=FILE keeps Orca's debug log.
set -uo pipefail

app=${1:?usage: screen-reader-e2e.sh path/to/limitcalc path/to/limitcalc-cli}
cli=${2:?usage: screen-reader-e2e.sh path/to/limitcalc path/to/limitcalc-cli}
here=$(dirname "$0")
source "$here/../../scripts/private-x.sh"
require_tools Xvfb xdotool dbus-launch perl import convert
bus_launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3
for tool in "$bus_launcher" "$python"; do
    [[ -x $tool ]] || skip_test "$tool is not installed (at-spi2-core, python3)"
done
if ! "$python" -c 'import pyatspi, orca.orca_platform' 2>/dev/null; then
    skip_test "Orca (the orca package, with python3-pyatspi) is not installed"
fi
# The whole list is read before it is searched: under pipefail, a grep -q
# that quits at the first match can end locale -a by SIGPIPE, and the
# pipeline then fails although the locale is there.
if ! grep -qix 'pt_BR.utf-\?8' <<<"$(locale -a 2>/dev/null)"; then
    skip_test "the pt_BR.UTF-8 locale is not generated (scripts/install-deps test)"
fi

open_session
bus_pid="" launcher_pid="" orca_pid=""
stop_all() {
    # E2E_KEEP_LOG=FILE keeps Orca's whole debug log, pass or fail.
    [[ -n ${E2E_KEEP_LOG:-} && -f ${log:-} ]] && cp "$log" "$E2E_KEEP_LOG"
    [[ -f ${work:-}/program ]] && source "$work/program"
    [[ -n $orca_pid ]] && kill "$orca_pid" 2>/dev/null
    [[ -n $launcher_pid ]] && kill "$launcher_pid" 2>/dev/null
    [[ -n $bus_pid ]] && kill "$bus_pid" 2>/dev/null
    close_session
}
trap stop_all EXIT

log="$work/orca.log"
current=""
fail() {
    echo "FAIL: ${current:+$current: }$*"
    echo "--- what Orca said in this row:"
    row_speech | sed 's/^/    /'
    echo "--- program output:"
    cat "$work/app.log" 2>/dev/null
    exit 1
}

# Everything Orca said since line $1 of its log, one utterance a line.
speech_since() {
    tail -n +"$1" "$log" 2>/dev/null |
        perl -ne 'print "$1\n" if /SPEECH OUTPUT: \x27(.*)\x27(?: voice=\w+)?(?: ?[\[{].*)?$/'
}
row_start=1
row_speech() { speech_since "$row_start"; }
mark_row() { row_start=$(($(wc -l <"$log") + 1)); }

# Waits up to $2 seconds until the log holds a line matching the extended
# regular expression $1 (from line $3 on).
wait_log() {
    local pattern=$1 seconds=$2 from=${3:-1} i
    for ((i = 0; i < seconds * 10; i++)); do
        grep -Eq -- "$pattern" <<<"$(tail -n +"$from" "$log" 2>/dev/null)" && return 0
        sleep 0.1
    done
    return 1
}

# A private X server, a private session bus with the accessibility bus on it,
# the program with Qt's accessibility on, and Orca; all in Brazilian
# Portuguese, as the program's users hear it.
start_private_x "$work" || fail "Xvfb did not start"
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8
start_accessibility_bus || fail "dbus-launch did not start a session bus"

# Starts the program with Qt's accessibility on and finds its window.
start_program() {
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_window '^limitcalc$' || fail "no visible window named limitcalc"
    eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
    menu=${E2E_MENU_HEIGHT:-19}
    cx=$X cy=$((Y + menu))  # the client area, below the menu bar (no window manager)
    # The rows run in subshells: the program's process and place for those after.
    declare -p app_pid wid cx cy >"$work/program"
}

# The second part of the table: the program started again while Orca runs,
# as on a user's desktop, with keys pressed during the start-up reveal (Orca
# then reads the groups while they are still hidden).
restart_program() {
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    start_program
    xdotool windowfocus --sync "$wid" 2>/dev/null
    xdotool key --delay 250 Tab Tab Tab
}

start_program
# First part: Orca starts after the start-up reveal (about 4.2 s, with the
# start-up refresh), as when a user turns it on while the window is open.
sleep 5
mkdir -p "$work/prefs"
: >"$log"
"$python" "$here/orca-logged.py" "$work/prefs" "$log" >"$work/orca.out" 2>&1 &
orca_pid=$!
# Ready once it has announced itself and the program's window.
wait_log "SPEECH OUTPUT: 'limitcalc" 30 || { cat "$work/orca.out"; fail "Orca did not start"; }
sleep 1

# ---- Steps -----------------------------------------------------------------
# Each row: "what it checks|step; step; ..." run in order on the one session.
#   key KEY...         real key presses (xdotool key); KEY*N presses it N times
#   type TEXT          typed characters
#   click X,Y          a click at client coordinates
#   within SECONDS     the time the following says steps may take (default 5)
#   says TEXT          some utterance since the row began holds TEXT
#   says-once TEXT     exactly one utterance holds TEXT (after a settling pause)
#   never TEXT         no utterance holds TEXT (after a settling pause)
#   alive              the program still answers: a new utterance follows End
#   restart            the program started again (Orca running), Tab pressed
#                      three times during its start-up reveal
#   never-told TEXT    Orca received no event whose log line holds TEXT
#                      ("object:... for [role | name]", after a settling pause)
#   never-exactly TEXT no utterance is TEXT, whole (after a settling pause)
#   revealed           waits until the start-up reveal has ended (the
#                      resulting impedance is shown)
#   ends               the program ends (within the row's time)
# An utterance is one SPEECH OUTPUT line; TEXT is a fixed string.
steps=(
    # Keyboard order: every field with its whole name and its whole selected
    # text; each group heard once.
    "Tab into the window: the power field, named whole, its text whole|key Tab; says Potência por canal em 2 ohms (Watts); says 3200 selecionado; never Potência por canal em  texto"
    "the first preset: the sensitivity group heard once, no nameless inner group|key Tab; says 4dBu / 1,228V botão de apertar; says-once Sensibilidade (Escolha uma opção ou digite o valor)"
    "the dBu field: whole name, one-character text selected|key Tab Tab; says Sensibilidade (dBu); says 4 selecionado; never dBu texto"
    "the dB field: whole name|key Tab Tab Tab; says Sensibilidade (dB); never dB texto"
    "the cut-off field: whole name, whole text|key Tab; says Frequência de corte superior aplicada a estes alto falantes (Hz); says 1000 selecionado; never aplicada a estes alto falantes (Hz)  texto"
    "the processor box: its label, once|key Tab; says-once Equipamento caixa de combinação editável"
    "CALCULAR|key Tab; says CALCULAR botão de apertar"
    "the unit power field: whole text|key Tab Tab Tab; says Potência NBR / AES do falante (Watts); says 600 selecionado"
    "the radio button: its group heard once|key Tab Tab; says Metade da compressão térmica max.; says-once Compressão Térmica no Alto-falante"
    # The results, by key and by click; stale announced.
    "Space on CALCULAR speaks the three results|key Tab*10; key space; says THRESHOLD = 4dBu, ATTACK = 1ms, RELEASE = 20 ms"
    "a new sensitivity makes the results stale, and says so|key shift+Tab*6; type 3; says Resultados desatualizados"
    "a click on CALCULAR speaks the new results|click 100,445; says THRESHOLD = 3dBu, ATTACK = 1ms, RELEASE = 20 ms"
    # Word and sentence queries at both ends of a field and of a box's text:
    # each answered within a second, and the program goes on.
    "Ctrl+Left from the end of a field|key shift+Tab*2; key End; within 2; key ctrl+Left; says 1000; alive"
    "Ctrl+Right at the end of a field|key End ctrl+Right ctrl+Right; alive"
    "Ctrl+Right and Ctrl+Left at the start of a field|key Home; within 2; key ctrl+Right; says 1000; key Home ctrl+Left; alive"
    "say all (by sentence) from the end and from the start of a field|key End KP_Add; alive; key Home KP_Add; within 2; says 1000"
    "Ctrl+Left from the end of a drop-down box's text|key Tab; key End; within 2; key ctrl+Left; says QX; key ctrl+Left; says Quorvent; alive"
    "Ctrl+Right at both ends of the box's text, say all at its end|key End ctrl+Right; alive; key Home ctrl+Right; alive; key End KP_Add; alive"
    # Caret moves in a box's text: each character heard, the box not named again.
    "caret moves in a drop-down box's text are spoken|key Home; saysre ^Q$; key Right; saysre ^u$; key End Left; saysre ^8$; never Equipamento"
    # The status bar, read at will (Orca+KP_Enter twice): its three panels.
    "the status bar read at will|key --delay 150 Insert+KP_Enter Insert+KP_Enter; says barra de status; says limitcalc - cálculo do limitador de pico; saysre [0-9]{2}:[0-9]{2}:[0-9]{2}; saysre [0-9]{2}/[0-9]{2}/[0-9]{4}"
    # The readouts read at will: flat review of the current line.
    "flat review reads the results, each once|key shift+Tab; key KP_Subtract; key --delay 300 KP_Page_Up*16; says ATTACK = 1ms; never ATTACK ATTACK; key KP_Subtract"
    # Help > Sobre: the dialog's texts in reading order, no arrows read out.
    "the About dialog heard whole when it opens (once more)|click 58,-9; click 62,12; within 8; says Calculadora de Limiter; says Desenvolvido por:; says Apoio:; says Créditos:; says @; never ==>; key Return"
    # A bad number: the message heard once.
    "a field that is no number: the error heard once|click 630,224; key ctrl+a; type abc; key Tab Tab space; within 6; says-once 'abc' is not a valid floating point value.; key Return"
    # A drop-down box's change is heard once.
    "a new row in a drop-down box is heard once|click 250,40; key Down Down; says-once DRIVER / TWEETER"
    # A row chosen leaves the box's name as it was: no name change is told.
    "a new row: the box's unchanged name not told as changed|key Up; says ALTO FALANTE; never-told accessible-name for [combo box"
    # Second part: Orca runs before the program starts, keys come during the
    # start-up reveal.
    "Orca first, keys during the reveal: the window says once that it is ready|restart; within 15; says-once Janela pronta"
    "flat review then holds the whole form|key KP_Subtract; key --delay 150 KP_Home*14; key --delay 300 KP_Page_Up*16; says Impedância nominal (Ohms); says Equipamento; says Frequência de corte superior; says CALCULAR THRESHOLD; key KP_Subtract"
    "flat review reads no decorative arrows|key KP_Subtract; key --delay 150 KP_Home*14; key --delay 300 KP_Page_Up*16; says Sensibilidade (dB); never ==>; key KP_Subtract"
    "rows chosen by arrow key in a drop-down box: each row heard once, whole|click 172,223; key Down*4; says-once XTA - DP 4xx; says-once BEHRINGER - DCX 2496; says-once KLARK TEKNIK - DN 9848E; never desmarcado; never 48E selecionado"
    "CALCULAR speaks the results|click 100,445; says THRESHOLD = 4dBu, ATTACK = 1ms, RELEASE = 20 ms"
    "CALCULAR again with the same fields speaks the same results again|click 100,445; says-once THRESHOLD = 4dBu, ATTACK = 1ms, RELEASE = 20 ms"
)

timeout=5
# Waits up to the row's timeout for an utterance that grep's -F (fixed text)
# or -E (pattern) finds.
heard() {
    local kind=$1 text=$2 i
    for ((i = 0; i < timeout * 10; i++)); do
        row_speech | grep "$kind" -q -- "$text" && return 0
        sleep 0.1
    done
    fail "Orca said nothing matching \"$text\" within ${timeout}s"
}
says() { heard -F "$1"; }
saysre() { heard -E "$1"; }
count_said() { row_speech | grep -Fc -- "$1"; }
settle() { sleep 1.5; }
alive() {
    local before
    before=$(speech_since "$row_start" | wc -l)
    xdotool key End
    local i
    for ((i = 0; i < 20; i++)); do
        (($(speech_since "$row_start" | wc -l) > before)) && return 0
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
        sleep 0.1
    done
    # End at the end may say nothing new: ask for the current line instead.
    xdotool key KP_Up
    for ((i = 0; i < 20; i++)); do
        (($(speech_since "$row_start" | wc -l) > before)) && return 0
        sleep 0.1
    done
    fail "the program did not answer within 4 s (hung?)"
}

# One row, in a subshell of its own so that a failure ends only the row.
run_row() {
    local row=$1 action verb arg k n keys actions
    current=${row%%|*}
    source "$work/program"
    mark_row
    timeout=5
    IFS=';' read -ra actions <<<"${row#*|}"
    for action in "${actions[@]}"; do
        action=${action# }
        verb=${action%% *}
        arg=${action#"$verb"}
        arg=${arg# }
        case $verb in
            key)
                keys=()
                for k in $arg; do
                    if [[ $k == *\** ]]; then
                        for ((n = 0; n < ${k#*\*}; n++)); do keys+=("${k%\**}"); done
                    else
                        keys+=("$k")
                    fi
                done
                [[ ${keys[0]} == --delay ]] || keys=(--delay 250 "${keys[@]}")
                xdotool key "${keys[@]}"
                sleep 0.3
                ;;
            type) xdotool type --delay 80 "$arg" ;;
            click)
                xdotool mousemove --sync $((cx + ${arg%,*})) $((cy + ${arg#*,})) click 1
                sleep 0.3
                ;;
            within) timeout=$arg ;;
            says) says "$arg" ;;
            saysre) saysre "$arg" ;;
            says-once)
                says "$arg"
                settle
                n=$(count_said "$arg")
                ((n == 1)) || fail "Orca said \"$arg\" $n times, not once"
                ;;
            never)
                settle
                n=$(count_said "$arg")
                ((n == 0)) || fail "Orca said \"$arg\""
                ;;
            alive) alive ;;
            never-exactly)
                settle
                n=$(row_speech | grep -Fxc -- "$arg")
                ((n == 0)) || fail "Orca said \"$arg\""
                ;;
            revealed) revealed ;;
            ends)
                for ((n = 0; n < timeout * 10; n++)); do
                    kill -0 "$app_pid" 2>/dev/null || break
                    sleep 0.1
                done
                kill -0 "$app_pid" 2>/dev/null && fail "the program did not end within ${timeout}s"
                ;;
            restart) restart_program ;;
            never-told)
                settle
                n=$(tail -n +"$row_start" "$log" | grep -Fc -- "EVENT MANAGER: object:")
                ((n > 0)) || fail "Orca's log shows no event at all (is its log written?)"
                n=$(tail -n +"$row_start" "$log" | grep -F -- "EVENT MANAGER: object:" | grep -Fc -- "$arg")
                ((n == 0)) || fail "Orca received $n events holding \"$arg\""
                ;;
            *) fail "unknown step '$action'" ;;
        esac
    done
    echo "ok: $current"
}

# Orca speaks a dialog's texts when the window manager's activation of it
# reaches Orca; on a loaded machine that message can come after the focus
# event of its button and the dialog goes unannounced. The rows marked
# "once more" get a second try from a closed dialog, and the first failure is
# shown; every other row fails at once.
run_table() {
    local row
    for row in "$@"; do
        ( run_row "$row" ) && continue
        [[ $row == *"(once more)|"* ]] || exit 1
        echo "retry: ${row%%|*}"
        if [[ -n $(xdotool search --onlyvisible --name '^SOBRE\.\.\.$' 2>/dev/null) ]]; then
            xdotool key Return
            sleep 1
        fi
        ( run_row "$row" ) || exit 1
    done
}
run_table "${steps[@]}"

# ---- Orca first ------------------------------------------------------------
# As on a user's desktop, the screen reader now runs before the program: a
# second program starts while Orca keeps running, and keys are pressed while
# its reveal is still going on. A keyboard user reaches the menus, types
# nothing with Alt held, and gets the threshold limitcalc-cli gives for the
# same fields.

# The start-up refresh fills the resulting impedance (Label5, dark text at
# 578,114 of the client area) when the reveal ends.
revealed() {
    local i d
    for ((i = 0; i < 100; i++)); do
        import -window root "$work/shot.png" 2>/dev/null &&
            d=$(convert "$work/shot.png" -crop "40x10+$((cx + 578))+$((cy + 116))" +repage \
                -colorspace Gray -format "%[fx:minima]" info:) &&
            awk -v d="$d" 'BEGIN { exit !(d < 0.4) }' && return 0
        sleep 0.1
    done
    fail "the start-up reveal did not end within 10 s"
}

# The three results as Orca hears them, for the fields the keyboard row types.
cli_results=$(LC_ALL=pt_BR.UTF-8 "$cli" --impedance 8 --count 2 --gain 26 --amp-power 2500 \
    --cutoff 1200 --compression max | awk 'NR >= 3 { printf "%s%s", sep, $0; sep = ", " }')
[[ $cli_results == "THRESHOLD = "* ]] || fail "limitcalc-cli gave no results: $cli_results"

# The rows may have started the program again in their subshells: end the
# one running now.
. "$work/program"
kill "$app_pid" 2>/dev/null
for ((n = 0; n < 100; n++)); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
mark_row
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window '^limitcalc$' || fail "no visible window named limitcalc (Orca first)"
# Orca has taken up the new window once it names it.
wait_log "SPEECH OUTPUT: 'limitcalc" 10 "$row_start" || fail "Orca did not announce the program started after it"

orca_first_steps=(
    # The menus, during the reveal and after it: F10 opens File with Exit
    # highlighted, a lone Alt the menu bar; Right goes on to Help.
    "F10 during the reveal opens the File menu at Exit|key F10; says Exit; key Right; says Sobre; key Escape Escape"
    "a lone Alt during the reveal opens the menu bar; left, Tab after the reveal starts at the first field|key alt; says File; key Down; says Exit; key Escape Escape; revealed; key Tab; says 3200 selecionado"
    "Shift+F10 in a field opens its context menu at its first item, in Portuguese|key shift+F10; says Recortar; key Down; says Copiar; key Escape"
    "the Menu key opens it too|key Menu; says Recortar; key Up; says Excluir; key Escape"
    "Help > Sobre by keyboard opens the About dialog (once more)|key F10 Right Return; within 8; says Calculadora de Limiter; key Return"
    # Alt with a letter types nothing: the field keeps its text.
    "Alt+H in the impedance field types nothing|key Tab*10; says 8 selecionado; key alt+h; key shift+Tab Tab; says 8 selecionado; never 8h; never-exactly h"
    # Every field typed, CALCULAR by Space: the results of limitcalc-cli.
    "keyboard only: the threshold limitcalc-cli gives|type 8; key Tab; type 2; key Tab Tab Tab; key Up; key Tab; type 2500; key Tab*3; key BackSpace; key Tab*3; type 26; key Tab; type 1200; key Tab Tab; says CALCULAR; key space; says $cli_results"
    # File > Exit by keyboard ends the program.
    "F10, Enter on Exit ends the program|key F10; says Exit; key Return; ends"
)
run_table "${orca_first_steps[@]}"
echo "PASS: Orca said what each row expects"
