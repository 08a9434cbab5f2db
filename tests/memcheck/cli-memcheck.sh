#!/usr/bin/env bash
# Runs the terminal tool under valgrind's memcheck over a table of inputs that
# covers the ordinary results and every failure kind. Each run must end with
# the tool's own exit status and without any memcheck error or leak.
set -uo pipefail
# The regional settings of whoever runs the test count for nothing: the C
# locale unless a command names another, and no LANGUAGE to translate messages.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE
cli=$1
valgrind_status=99
failures=0

# expected-status | arguments (one shell word list per line)
cases=(
    "0|"
    "0|--gain 26"
    "0|--gain=32 --count 1"
    "0|--transducer driver"
    "0|--processor 2 --compression max"
    "0|--json"
    "1|--impedance abc"
    "1|--impedance %s%n%x"
    "1|--sensitivity= --gain="
    "1|--count 0"
    "1|--impedance 0 --count 0"
    "1|--unit-power 1e309"
    "1|--cutoff 0"
    "1|--unit-power -600"
    "1|--impedance 1e5000"
    "2|--no-such-option"
    "2|--processor 9"
    "2|--count"
)

for entry in "${cases[@]}"; do
    expected=${entry%%|*}
    read -r -a args <<<"${entry#*|}"
    valgrind --quiet --error-exitcode=$valgrind_status --leak-check=full \
        --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes \
        "$cli" "${args[@]}" >/dev/null 2>"${TMPDIR:-/tmp}/memcheck.$$"
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL: limitcalc-cli ${args[*]}: exit $status, expected $expected"
        cat "${TMPDIR:-/tmp}/memcheck.$$"
        failures=$((failures + 1))
    fi
done
rm -f "${TMPDIR:-/tmp}/memcheck.$$"
echo "$(( ${#cases[@]} - failures )) passed, $failures failed"
[ "$failures" -eq 0 ]
