#!/usr/bin/env bash
# Sources the bash completion of limitcalc-cli and checks what it offers for a
# table of command lines, with '=' as a word break (bash's default) and without.
set -uo pipefail
completion=$1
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
all+=" --transducer --compression --processor --json --batch --help --version"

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
check "" limitcalc-cli --processor 9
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

# --batch takes a file name, in both forms of "--name=value".
files=$(mktemp -d)
touch "$files/rig.csv" "$files/other.txt"
cd "$files" || exit 1
check "rig.csv" limitcalc-cli --batch r
check "rig.csv" limitcalc-cli --batch = r
check "rig.csv" limitcalc-cli --bat r
check "--batch=other.txt" limitcalc-cli --batch=o
cd - >/dev/null || exit 1
rm -rf "$files"

echo "$failures failed"
[ "$failures" -eq 0 ]
