#!/bin/sh
# Programs whose floating-point arithmetic is not what the calculation needs
# refuse to compute: status 1, nothing on stdout, and on stderr the reason,
# naming each fault. The programs: this build's terminal tool and window
# linked with -funsafe-math-optimizations (crtfastmath.o flushes subnormals
# to zero from the start), and the terminal tool built by clang 14 with its
# fast-math options (-ffast-math -fno-finite-math-only, which set no macro the
# core's compile-time check could see), linked without them and with them.
# This build's own tool is the control: it keeps the subnormal impedance.
#   unsafe-math-test.sh SOURCE-DIR WORK-DIR CLI LINKED-CLI [LINKED-WINDOW]
set -u
source_dir=$1
work=$2
cli=$3
linked_cli=$4
linked_window=${5:-}
status=0
export LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE=

# 1e-320 ohms over 11 units: a subnormal impedance, which a flushing build
# would show as "0 ohms".
arguments="--impedance 1e-320 --count 11 --transducer driver"
reason="the floating-point arithmetic of this build is not the IEEE arithmetic the calculation needs"
subnormals="subnormal results are flushed to zero; subnormal operands are read as zero"
reordered="the core's arithmetic is not evaluated as written"

mkdir -p "$work"
out=$work/out
err=$work/err

# refuses NAME PREFIX FAULTS PROGRAM [ARGUMENT...]
refuses() {
    name=$1 prefix=$2 faults=$3
    shift 3
    # A program that did not refuse would compute, or open its window: the
    # ceiling ends it.
    timeout 120 "$@" >"$out" 2>"$err"
    code=$?
    expected="$prefix: $reason ($faults), so it would give wrong results and computes nothing;"
    if [ "$code" -ne 1 ] || [ -s "$out" ] || ! grep -qF -- "$expected" "$err"; then
        echo "FAIL: $name: status $code (expected 1), stdout:"
        head -c 500 "$out"
        echo "stderr (expected to begin \"$expected\"):"
        head -c 500 "$err"
        status=1
    else
        echo "ok: $name refuses: $(head -c 300 "$err")"
    fi
}

# The control: the same calculation in this build.
# shellcheck disable=SC2086
if ! "$cli" $arguments >"$out" 2>"$err" || ! grep -q "9.09080788347894E-322 ohms" "$out"; then
    echo "FAIL: this build's tool does not give the subnormal impedance:"
    cat "$out" "$err"
    status=1
fi

# shellcheck disable=SC2086
refuses "the tool linked with -funsafe-math-optimizations" limitcalc-cli "$subnormals" \
    "$linked_cli" $arguments
if [ -n "$linked_window" ]; then
    # Refused before it looks for a display (none is given).
    refuses "the window linked with -funsafe-math-optimizations" limitcalc "$subnormals" \
        env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$linked_window"
fi

if ! command -v clang++-14 >/dev/null; then
    echo "SKIP (the gcc-built cases passed): clang++-14 is not installed" \
         "(scripts/install-deps test installs it)"
    [ "$status" -eq 0 ] && exit 77
    exit "$status"
fi
# The core, the platform layer and the tool alone; compiled with the options,
# linked once without them (the link rule leaves the compile flags out) and
# once with -ffast-math as well.
clang=$work/clang
if ! cmake -S "$source_dir" -B "$clang" -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -ffast-math -fno-finite-math-only" \
        "-DCMAKE_CXX_LINK_EXECUTABLE=<CMAKE_CXX_COMPILER> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>" \
        -DLIMITCALC_WINDOW=OFF -DLIMITCALC_BENCH=OFF -DBUILD_TESTING=ON >"$work/clang.log" 2>&1 ||
    ! cmake --build "$clang" -j 2 --target limitcalc-cli limitcalc-cli-linked-unsafe-math \
        >>"$work/clang.log" 2>&1; then
    echo "FAIL: the clang build failed:"
    tail -30 "$work/clang.log"
    exit 1
fi
# shellcheck disable=SC2086
refuses "the tool built by clang with -ffast-math -fno-finite-math-only" limitcalc-cli \
    "$reordered" "$clang/cli/limitcalc-cli" $arguments
# shellcheck disable=SC2086
refuses "the same, linked with -ffast-math" limitcalc-cli "$subnormals; $reordered" \
    "$clang/tests/cli/limitcalc-cli-linked-unsafe-math" $arguments
exit $status
