#!/usr/bin/env bash
# Checks that the README's examples of limitcalc-cli print what the built
# program prints: each indented line "$ limitcalc-cli ..." is run in the
# source folder under the C locale, and its output must be the indented lines
# that follow it, up to a blank line. A command shown without output (one
# that writes a file of the reader's own) is not run.
# Arguments: the README, the built limitcalc-cli.
set -uo pipefail
# The regional settings of whoever runs the test count for nothing: the C
# locale unless a command names another, and no LANGUAGE to translate messages.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE
readme=$(realpath "$1")
cli=$2
failures=0
examples=0
bindir=$(mktemp -d)
trap 'rm -rf "$bindir"' EXIT
ln -s "$(realpath "$cli")" "$bindir/limitcalc-cli"
cd "$(dirname "$readme")" || exit 1
export LC_ALL=C.UTF-8
unset LANGUAGE

command=
expected=
check() {
    [ -n "$command" ] && [ -n "$expected" ] || {
        command=
        return 0
    }
    examples=$((examples + 1))
    local got
    got=$(PATH="$bindir:$PATH" bash -c "$command" 2>&1)
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$command' prints:"
        echo "$got"
        echo "but the README says:"
        echo "$expected"
        failures=$((failures + 1))
    fi
    command=
    expected=
}
while IFS= read -r line; do
    if [[ $line =~ ^\ \ \ \ \$\ (limitcalc-cli(\ .*)?)$ ]]; then
        check
        command=${BASH_REMATCH[1]}
    elif [[ -n $command && $line == "    "* ]]; then
        expected+=${expected:+$'\n'}${line#    }
    else
        check
    fi
done <"$readme"
check
[ "$examples" -ge 1 ] || {
    echo "FAIL: no example found in $readme"
    exit 1
}
echo "$examples README examples checked, $failures failed"
[ "$failures" -eq 0 ]
