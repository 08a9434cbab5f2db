#!/usr/bin/env bash
# Sources the bash completion of limitcalc-cli and checks what it offers for a
# table of command lines, with '=' as a word break (bash's default) and without;
# then types command lines with TABs into an interactive bash on a terminal
# (script(1)) to check file names as readline completes them; and the
# descriptions shown when bash lists the candidates, in English and, through
# the tool's catalogue, in Portuguese.
# Arguments: the completion script, the built limitcalc-cli.
set -uo pipefail
# The regional settings of whoever runs the test count for nothing: the C
# locale unless a command names another, and no LANGUAGE to translate messages.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE
completion=$(realpath "$1")
program=$(realpath "$2")
failures=0

# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: cannot source $completion"; exit 1; }

registered=$(complete -p limitcalc-cli 2>&1)
if [[ $registered != "complete -F _limitcalc_cli limitcalc-cli" ]]; then
    echo "FAIL: complete -p limitcalc-cli gives: $registered"
    failures=$((failures + 1))
fi

# Completes the last word of a command line split the way bash splits it.
# Arguments: the words, the last one being completed; prints the replies.
offer() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _limitcalc_cli
    echo "${COMPREPLY[*]}"
}

check() {
    local expected=$1
    shift
    local got
    got=$(offer "$@")
    if [[ $got != "$expected" ]]; then
        echo "FAIL: [$*] offers '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}

all="--impedance --count --unit-power --amp-power --cutoff --sensitivity --gain"
all+=" --transducer --compression --processor --json --batch --encoding --separator"
all+=" --decimal --template --help --version"

check "--transducer" limitcalc-cli --tra
check "--json" limitcalc-cli --j
check "--batch" limitcalc-cli --b
check "--count --cutoff --compression" limitcalc-cli --c
check "$all" limitcalc-cli ""
check "$all" limitcalc-cli --json ""
check "" limitcalc-cli --nothing-like-this
check "" limitcalc-cli 8
check "loudspeaker driver" limitcalc-cli --transducer ""
check "driver" limitcalc-cli --transducer d
check "half max" limitcalc-cli --compression ""
check "max" limitcalc-cli --gain 26 --compression m
check "0 1 2 3 4" limitcalc-cli --processor ""
check "2" limitcalc-cli --processor 2
check "utf-8 utf-16" limitcalc-cli --batch rig.csv --encoding u
check "" limitcalc-cli --processor 9
check "comma semicolon tab" limitcalc-cli --batch rig.csv --separator ""
check "--separator=tab" limitcalc-cli --separator=t
check ". ," limitcalc-cli --decimal ""
check "utf-8 utf-16" limitcalc-cli --batch - --encoding utf
check "--json" limitcalc-cli --template --j
# A free field text takes anything, even a word that starts with '-'.
check "" limitcalc-cli --gain ""
check "" limitcalc-cli --gain -
check "" limitcalc-cli --impedance --h
# An option shortened to a unique beginning takes its value as the full name does.
check "loudspeaker driver" limitcalc-cli --tra ""
check "half max" limitcalc-cli --comp ""
check "" limitcalc-cli --imp ""
check "$all" limitcalc-cli --c ""
# "--name=value" split at '=' (COMP_WORDBREAKS holds '=').
check "0 1 2 3 4" limitcalc-cli --processor =
check "loudspeaker" limitcalc-cli --transducer = l
check "" limitcalc-cli --count = ""
# "--name=value" kept as one word (COMP_WORDBREAKS without '=').
check "--compression=half --compression=max" limitcalc-cli --compression=
check "--transducer=driver" limitcalc-cli --transducer=dr
check "" limitcalc-cli --cutoff=1

# "--" ends the options: no option is offered after it, unless it is an
# option's value.
check "" limitcalc-cli -- --b
check "" limitcalc-cli --json -- ""
check "--json" limitcalc-cli --gain -- --j
check "--json" limitcalc-cli --gain = -- --j
check "--json" limitcalc-cli --cutoff=-- --j
check "--json" limitcalc-cli --bat -- --j

# The candidates as bash lists them (COMP_TYPE '?' on the second TAB, '!'
# with show-all-if-ambiguous), each with its meaning in the language of the
# locale, from the catalogue of the limitcalc-cli on the PATH. Arguments: the
# COMP_TYPE, the locale, the expected replies (one a line), the words.
described() {
    local type=$1 locale=$2 expected=$3
    shift 3
    local got
    got=$(
        export PATH="${program%/*}:$PATH" LC_ALL=$locale LANGUAGE=
        COMP_TYPE=$type
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMPREPLY=()
        _limitcalc_cli
        printf '%s\n' "${COMPREPLY[@]}"
    )
    if [[ $got != "$expected" ]]; then
        echo "FAIL: [$*] with COMP_TYPE $type under $locale lists:"$'\n'"$got"$'\n'"expected:"$'\n'"$expected"
        failures=$((failures + 1))
    fi
}
q=63
described $q pt_BR.UTF-8 "--count        -- número de falantes em paralelo
--cutoff       -- frequência de corte do crossover, Hz
--compression  -- compressão térmica permitida: half (metade) ou max (máxima)" limitcalc-cli --c
described 33 pt_BR.UTF-8 "--transducer=loudspeaker  -- alto-falante, a linha ALTO FALANTE da janela
--transducer=driver       -- driver de compressão, a linha DRIVER / TWEETER da janela" \
    limitcalc-cli --transducer=
described $q C.UTF-8 "--count        -- number of units in parallel
--cutoff       -- crossover cut-off frequency, Hz
--compression  -- thermal compression allowed: half or max" limitcalc-cli --c
described $q en_US.UTF-8 "half  -- half the thermal compression
max   -- maximum thermal compression" limitcalc-cli --compression ""
described $q pt_BR.UTF-8 "0  -- Quorvent - QX 8
1  -- XTA - DP 4xx
2  -- BEHRINGER - DCX 2496
3  -- KLARK TEKNIK - DN 9848E
4  -- BSS - OMNIDRIVE/MINIDRIVE" limitcalc-cli --processor ""
# One candidate is inserted as it is; a plain TAB (COMP_TYPE 9) and menu
# completion ('%') insert what they get, so nothing is added for them.
described $q pt_BR.UTF-8 "--count" limitcalc-cli --cou
described 9 pt_BR.UTF-8 "--count
--cutoff
--compression" limitcalc-cli --c
described 37 pt_BR.UTF-8 "half
max" limitcalc-cli --compression ""

# "--batch=FILE" kept as one word, which readline cannot take for a file name:
# the names are quoted here.
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
touch "$files/my rig.csv" "$files/other.txt" "$files/--bfile"
mkdir "$files/folder" "$files/another folder"
touch "$files/folder/f.csv"
cd "$files" || exit 1
check '--batch=my\ rig.csv' limitcalc-cli --batch=my
check "--batch=folder/" limitcalc-cli --batch=fol
check '--bat=another\ folder/' limitcalc-cli --bat=an

# File names as the real bash completes them, typed into an interactive bash
# on a terminal: each line is typed with its TABs and run; limitcalc-cli is a
# function there that prints the arguments it was given, so quoting, a folder's
# slash and a blank after it show in the words it receives.
# Arguments: the setting of COMP_WORDBREAKS for the session, then pairs of a
# line to type and the words expected from it.
session() {
    local breaks=$1
    shift
    local rc input expected=() got=()
    rc=$(mktemp)
    {
        echo "PS1='$ '"
        echo "unset HISTFILE" # the typed lines stay out of the user's history
        printf 'COMP_WORDBREAKS=%q\n' "$breaks"
        printf 'source %q\n' "$completion"
        # shellcheck disable=SC2016
        echo 'limitcalc-cli() { printf "ARGS:"; printf "[%s]" "$@"; printf "\n"; }'
    } >"$rc"
    input="source $rc"$'\n'
    while (($# > 0)); do
        input+="limitcalc-cli $1"$'\n'
        expected+=("ARGS:$2")
        shift 2
    done
    input+=$'exit\n'
    # script(1) gives bash a terminal, so that readline completes as for a user.
    mapfile -t got < <(printf '%s' "$input" |
        INPUTRC=/dev/null TERM=dumb timeout 30 script -qec "bash --norc --noprofile -i" /dev/null |
        tr -d '\r' | grep -o 'ARGS:.*')
    rm -f "$rc"
    local k
    for ((k = 0; k < ${#expected[@]} || k < ${#got[@]}; k++)); do
        if [[ ${got[k]-} != "${expected[k]-}" ]]; then
            echo "FAIL: typed (COMP_WORDBREAKS $(printf %q "$breaks")) line $((k + 1)):" \
                "gives '${got[k]-}', expected '${expected[k]-}'"
            failures=$((failures + 1))
        fi
    done
}

tab=$'\t'
# bash's own word breaks, which hold '=', and the same without it.
breaks=$COMP_WORDBREAKS
session "$breaks" \
    "--batch my$tab" "[--batch][my rig.csv]" \
    "--batch fol${tab}f.csv" "[--batch][folder/f.csv]" \
    "--batch ano${tab}x.csv" "[--batch][another folder/x.csv]" \
    "--batch my\\ r$tab" "[--batch][my rig.csv]" \
    "--batch \"my r$tab" "[--batch][my rig.csv]" \
    "--bat my$tab" "[--bat][my rig.csv]" \
    "--batch=my$tab" "[--batch=my rig.csv]" \
    "-- my$tab" "[--][my rig.csv]" \
    "-- --b$tab" "[--][--bfile]" \
    "--gain -- --js$tab" "[--gain][--][--json]" \
    "--tra${tab}d$tab" "[--transducer][driver]"
session "${breaks//=/}" \
    "--batch=my$tab" "[--batch=my rig.csv]" \
    "--batch=fol${tab}f.csv" "[--batch=folder/f.csv]" \
    "--batch my$tab" "[--batch][my rig.csv]"
cd / || exit 1

echo "$failures failed"
[ "$failures" -eq 0 ]
