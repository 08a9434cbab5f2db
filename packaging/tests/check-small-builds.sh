#!/usr/bin/env bash
# Builds that leave pieces out still configure, build and install.
#
# The terminal tool on a machine without Qt: a build
# folder configured with LIMITCALC_WINDOW=OFF, where any lookup of Qt fails
# (CMAKE_DISABLE_FIND_PACKAGE_Qt6), builds the core and limitcalc-cli, installs
# the tool with its man page and completion and nothing of the window, and the
# installed tool links no Qt library and prints the calculation. The same
# configuration with the tests on must configure as well.
#
# A machine without the test and benchmark libraries: the default
# configuration leaves the tests and benchmarks out and says why.
#
#   check-small-builds.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
# The regional settings of whoever runs the test count for nothing: the C
# locale unless a command names another, and no LANGUAGE to translate messages.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE

if [ $# -ne 2 ]; then
    echo "usage: check-small-builds.sh SOURCE_DIR SCRATCH_DIR" >&2
    exit 2
fi
source=$1 scratch=$2
case $scratch in
    "" | / | "$source") echo "refusing to use '$scratch' as the scratch folder" >&2; exit 2 ;;
esac
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }

rm -rf -- "$scratch"
mkdir -p -- "$scratch" || die "cannot create $scratch"
build=$scratch/build
root=$scratch/root
no_qt=(-DLIMITCALC_WINDOW=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON)

cmake -S "$source" -B "$build" "${no_qt[@]}" -DBUILD_TESTING=OFF -DLIMITCALC_BENCH=OFF \
    >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log" >&2; die "configure failed"; }
if grep -q '^Qt6[A-Za-z]*_DIR:' "$build/CMakeCache.txt"; then
    fail "the window-less configuration looked for Qt: $(grep '^Qt6[A-Za-z]*_DIR:' "$build/CMakeCache.txt")"
fi
cmake --build "$build" -j 4 >"$scratch/build.log" 2>&1 ||
    { tail -n 40 "$scratch/build.log" >&2; die "the build failed"; }
DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; die "the install failed"; }

# Installed: the tool, its man page and completion, the documents; nothing of
# the window.
for wanted in usr/bin/limitcalc-cli usr/share/man/man1/limitcalc-cli.1.gz \
    usr/share/bash-completion/completions/limitcalc-cli usr/share/doc/limitcalc/copyright; do
    [ -e "$root/$wanted" ] || fail "/$wanted is not installed"
done
for unwanted in usr/bin/limitcalc usr/share/man/man1/limitcalc.1.gz usr/share/applications \
    usr/share/icons usr/share/metainfo; do
    [ ! -e "$root/$unwanted" ] || fail "/$unwanted is installed without the window"
done

cli=$root/usr/bin/limitcalc-cli
if [ -x "$cli" ]; then
    if qt=$(readelf -d "$cli" | grep -i 'NEEDED.*libQt') && [ -n "$qt" ]; then
        fail "limitcalc-cli links Qt:"$'\n'"$qt"
    fi
    expected='Impedância resultante = 8 ohms
Potência total dos falantes = 600 W
THRESHOLD = 16dBu
ATTACK = 1ms
RELEASE = 20 ms'
    got=$(LC_ALL=C.UTF-8 "$cli" --gain 26 --count 1 2>&1) || fail "limitcalc-cli failed: $got"
    [ "$got" = "$expected" ] || fail "limitcalc-cli --gain 26 --count 1 printed:"$'\n'"$got"
fi

# The tests' configuration without Qt (configured only: the tests themselves
# run in the main build).
cmake -S "$source" -B "$scratch/build-tests" "${no_qt[@]}" -DBUILD_TESTING=ON \
    >"$scratch/configure-tests.log" 2>&1 ||
    { cat "$scratch/configure-tests.log" >&2; fail "the window-less configuration with the tests fails"; }

# Without GoogleTest and Google Benchmark (their lookups made to fail) the
# default configuration succeeds, with no test or benchmark in it.
cmake -S "$source" -B "$scratch/build-no-test-libraries" "${no_qt[@]}" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    >"$scratch/configure-no-test-libraries.log" 2>&1 ||
    { cat "$scratch/configure-no-test-libraries.log" >&2; fail "configure without GoogleTest fails"; }
for said in 'the tests are off: GoogleTest' 'the benchmarks are off: Google Benchmark'; do
    grep -qF "$said" "$scratch/configure-no-test-libraries.log" ||
        fail "configure without the test libraries does not say '$said'"
done
for folder in tests bench; do
    [ ! -e "$scratch/build-no-test-libraries/$folder" ] ||
        fail "configure without the test libraries still sets up $folder/"
done

[ "$failures" -eq 0 ] || exit 1
rm -rf -- "$scratch"
echo "the core and limitcalc-cli build, install and run without Qt; without the test libraries the tests are left out"
