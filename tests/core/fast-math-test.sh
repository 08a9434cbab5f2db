#!/bin/sh
# The core refuses to be compiled with any option that changes the values of
# its arithmetic, with a message naming the option (GCC announces each through
# a macro), and compiles without them and with -fno-trapping-math alone, which
# changes no value.
#   fast-math-test.sh CXX CORE-DIR
set -u
cxx=$1
core=$2
status=0
compile() {
    "$cxx" -std=c++20 -fsyntax-only -I "$core" "$@" "$core/Calculation.cpp" 2>&1
}
for flags in "" -fno-trapping-math; do
    # shellcheck disable=SC2086
    if ! out=$(compile $flags); then
        echo "FAIL: the core does not compile with the flags '$flags':"
        echo "$out"
        status=1
    fi
done
# The options given, and the one the first message must name.
while read -r named flags; do
    # shellcheck disable=SC2086
    if out=$(compile $flags); then
        echo "FAIL: the core compiles with $flags"
        status=1
    elif ! printf '%s\n' "$out" | grep -q -- "must not be built with $named"; then
        echo "FAIL: with $flags the compiler stops, but not on the core's own check for $named:"
        printf '%s\n' "$out" | head -5
        status=1
    fi
done <<'TABLE'
-ffast-math         -ffast-math
-ffast-math         -Ofast
-ffinite-math-only  -ffinite-math-only
-fassociative-math  -funsafe-math-optimizations
-fassociative-math  -ffast-math -fno-finite-math-only
-fassociative-math  -fassociative-math -fno-signed-zeros -fno-trapping-math
-freciprocal-math   -freciprocal-math
-fno-signed-zeros   -fno-signed-zeros
TABLE
exit $status
