#!/usr/bin/env bash
# Checks the man page of limitcalc-cli: no warnings from man or groff, and every
# example in it prints what the built program prints.
# Arguments: the man page (or the installed one, compressed), the built or the
# installed limitcalc-cli, and the locale its examples are shown under
# (C.UTF-8 unless given: pt_BR.UTF-8 for the Portuguese page).
set -uo pipefail
# The regional settings of whoever runs the test count for nothing: the
# locale given, or C, and no LANGUAGE to translate messages.
export LANG=C.UTF-8
page=$1
cli=$2
export LC_ALL=${3:-C.UTF-8} MANWIDTH=80
unset LANGUAGE
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The page as installed may be compressed.
warnings=$(zcat -f -- "$page" | groff -ww -man -z 2>&1) || fail "groff exited with $?"
[ -z "$warnings" ] || fail "groff -ww warns: $warnings"
warnings=$(man --warnings -l "$page" 2>&1 >/dev/null) || fail "man exited with $?"
[ -z "$warnings" ] || fail "man --warnings warns: $warnings"

# The examples: a line "$ command" followed by its output up to a blank line,
# rendered wide enough that nothing wraps.
rendered=$(MANWIDTH=200 man -l "$page" 2>/dev/null |
    sed -n '/^\(EXAMPLES\|EXEMPLOS\)$/,/^\(SEE ALSO\|VEJA TAMB\)/p')
bindir=$(mktemp -d)
trap 'rm -rf "$bindir"' EXIT
ln -s "$(realpath "$cli")" "$bindir/limitcalc-cli"

examples=0
command=
expected=
run_example() {
    [ -n "$command" ] || return 0
    examples=$((examples + 1))
    local got
    got=$(PATH="$bindir:$PATH" bash -c "$command" 2>&1)
    [ "$got" == "$expected" ] || fail "example '$command' prints:
$got
but the page says:
$expected"
    command=
    expected=
}
indent=
while IFS= read -r line; do
    if [[ $line =~ ^(\ *)\$\ (.*)$ ]]; then
        run_example
        indent=${BASH_REMATCH[1]}  # the page's indent of the example block
        command=${BASH_REMATCH[2]}
    elif [[ -z $line ]]; then
        run_example
    elif [[ -n $command ]]; then
        expected+=${expected:+$'\n'}${line#"$indent"}
    fi
done <<<"$rendered"
run_example
[ "$examples" -ge 3 ] || fail "only $examples examples found in the page"

echo "$examples examples checked, $failures failed"
[ "$failures" -eq 0 ]
