#!/bin/sh
# The core refuses to be compiled with -ffast-math or -ffinite-math-only, with
# a message naming the flag, and compiles without them.
#   fast-math-test.sh CXX CORE-DIR
set -u
cxx=$1
core=$2
status=0
compile() {
    "$cxx" -std=c++20 -fsyntax-only -I "$core" "$@" "$core/Calculation.cpp" 2>&1
}
if ! out=$(compile); then
    echo "FAIL: the core does not compile with the plain flags:"
    echo "$out"
    exit 1
fi
for flag in -ffast-math -ffinite-math-only; do
    if out=$(compile "$flag"); then
        echo "FAIL: the core compiles with $flag"
        status=1
    elif ! printf '%s\n' "$out" | grep -q -- "must not be built with $flag"; then
        echo "FAIL: with $flag the compiler stops, but not on the core's own check:"
        printf '%s\n' "$out" | head -5
        status=1
    fi
done
exit $status
