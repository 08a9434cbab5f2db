#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a scratch
# root and checks what a user installing it would get: the package fields,
# the computed dependencies, the programs running from their installed place,
# the menu entry, the metadata, the icons at each size, the man page and the
# bash completion.
#
#   check-package.sh --build=DIR --cpack=CPACK --scratch=DIR --version=V
#                    --app-id=ID --window=ON|OFF --icon-sizes=16,32,...
#                    --man=0|1 --completion=0|1
set -uo pipefail

build='' cpack='' scratch='' version='' app_id='' window=OFF icon_sizes='' man=0 completion=0
for arg in "$@"; do
    case $arg in
        --build=*) build=${arg#*=} ;;
        --cpack=*) cpack=${arg#*=} ;;
        --scratch=*) scratch=${arg#*=} ;;
        --version=*) version=${arg#*=} ;;
        --app-id=*) app_id=${arg#*=} ;;
        --window=*) window=${arg#*=} ;;
        --icon-sizes=*) icon_sizes=${arg#*=} ;;
        --man=*) man=${arg#*=} ;;
        --completion=*) completion=${arg#*=} ;;
        *) echo "check-package.sh: unknown argument '$arg'" >&2; exit 2 ;;
    esac
done
for name in build cpack scratch version app_id; do
    if [ -z "${!name}" ]; then
        echo "check-package.sh: --${name//_/-} is required" >&2
        exit 2
    fi
done
case $window in ON | on | 1 | TRUE | true | YES | yes) window=1 ;; *) window=0 ;; esac

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# Stops at once: nothing further can be checked.
die() { echo "FAIL: $*" >&2; exit 1; }

# ---- Build the package into the scratch folder, away from the user's own.
case $scratch in
    "" | / | "$build") die "refusing to use '$scratch' as the scratch folder" ;;
esac
rm -rf -- "$scratch"
mkdir -p -- "$scratch/out" || die "cannot create $scratch"
if ! (cd "$build" && "$cpack" -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake") \
    >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    die "cpack could not build the package"
fi

arch=$(dpkg --print-architecture)
deb=$scratch/out/limitcalc_${version}_${arch}.deb
if [ ! -f "$deb" ]; then
    ls -l "$scratch/out" >&2
    die "no package named $(basename "$deb")"
fi

# ---- Control fields
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = limitcalc ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', expected '$version'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Maintainer)" = "Equipe limitcalc <limitcalc@example.org>" ] ||
    fail "Maintainer is '$(field Maintainer)'"
description=$(field Description)
[ -n "$description" ] || fail "the package has no description"
if long=$(awk 'length > 80' <<<"$description") && [ -n "$long" ]; then
    fail "description lines longer than 80 characters:"$'\n'"$long"
fi

# The dependencies come from the binaries (dpkg-shlibdeps), so the C and C++
# runtimes and the number libraries of the logarithm (MPFR, QD) are always
# there, and Qt's libraries with the window.
depends=$(field Depends)
needs() {
    grep -Eq "(^|, )$1( |,|$)" <<<"$depends" || fail "Depends lacks $1: '$depends'"
}
needs libc6
needs libstdc\\+\\+6
needs libmpfr6
needs libqd0v5
if [ "$window" = 1 ]; then
    needs libqt6widgets6
    needs libqt6gui6
    needs libqt6core6
fi

# Every file belongs to root and lives under /usr.
if bad=$(dpkg-deb --contents "$deb" | awk '$2 != "root/root"') && [ -n "$bad" ]; then
    fail "files not owned by root in the package:"$'\n'"$bad"
fi
if bad=$(dpkg-deb --contents "$deb" | awk '{print $NF}' | grep -Ev '^\./(usr/.*)?$') &&
    [ -n "$bad" ]; then
    fail "files outside /usr in the package:"$'\n'"$bad"
fi

# ---- Unpack and use it
root=$scratch/root
dpkg-deb -x "$deb" "$root" || die "dpkg-deb could not unpack the package"

# What lands in /usr: programs and shared data only (no libraries, headers,
# test or benchmark programs).
if bad=$(find "$root/usr" -mindepth 1 -maxdepth 1 ! -name bin ! -name share) && [ -n "$bad" ]; then
    fail "unexpected folders in /usr:"$'\n'"$bad"
fi
programs=limitcalc-cli
[ "$window" = 1 ] && programs="limitcalc limitcalc-cli"
got=$(find "$root/usr/bin" -mindepth 1 -printf '%f\n' 2>/dev/null | sort | tr '\n' ' ')
[ "$got" = "$programs " ] || fail "/usr/bin holds '$got', expected '$programs '"

cli=$root/usr/bin/limitcalc-cli
if [ ! -x "$cli" ]; then
    fail "no runnable $cli"
else
    if ! out=$("$cli" --version 2>&1); then
        fail "limitcalc-cli --version failed: $out"
    elif ! grep -qF "$version" <<<"$out"; then
        fail "limitcalc-cli --version does not name version $version: '$out'"
    fi

    if ! out=$("$cli" --help 2>&1); then
        fail "limitcalc-cli --help failed: $out"
    elif ! grep -q -- '--impedance' <<<"$out"; then
        fail "limitcalc-cli --help does not list its options: '$out'"
    fi

    expected='Impedância resultante = 2 ohms
Potência total dos falantes = 2400 W
THRESHOLD = 4dBu
ATTACK = 1ms
RELEASE = 20 ms'
    if ! out=$(LC_ALL=C.UTF-8 "$cli" 2>"$scratch/cli.err"); then
        fail "limitcalc-cli with no options failed: $(cat "$scratch/cli.err")"
    elif [ "$out" != "$expected" ]; then
        fail "limitcalc-cli with no options printed:"$'\n'"$out"$'\n'"expected:"$'\n'"$expected"
    fi
    file -b "$cli" | grep -q ', stripped' || fail "limitcalc-cli is not stripped: $(file -b "$cli")"
fi

share=$root/usr/share
if [ "$window" = 1 ]; then
    [ -x "$root/usr/bin/limitcalc" ] || fail "no runnable /usr/bin/limitcalc"
    desktop=$share/applications/$app_id.desktop
    if [ -f "$desktop" ]; then
        desktop-file-validate "$desktop" || fail "the installed desktop entry does not validate"
    else
        fail "no desktop entry at ${desktop#"$root"}"
    fi
    metainfo=$share/metainfo/$app_id.metainfo.xml
    if [ -f "$metainfo" ]; then
        appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
            fail "the installed metainfo does not validate: $(cat "$scratch/appstream.log")"
    else
        fail "no metainfo at ${metainfo#"$root"}"
    fi
fi

IFS=, read -r -a sizes <<<"$icon_sizes"
for size in "${sizes[@]}"; do
    icon=$share/icons/hicolor/${size}x${size}/apps/$app_id.png
    if [ ! -f "$icon" ]; then
        fail "no icon at ${icon#"$root"}"
        continue
    fi
    info=$(file -b "$icon")
    grep -q "^PNG image data, $size x $size," <<<"$info" ||
        fail "${icon#"$root"} is not a $size x $size PNG: $info"
done
if [ "$window" = 1 ] && [ "${#sizes[@]}" -eq 0 ]; then
    fail "the window is installed without its icons"
fi

if [ "$man" = 1 ]; then
    page=$share/man/man1/limitcalc-cli.1.gz
    if [ ! -f "$page" ]; then
        fail "no man page at ${page#"$root"}"
    else
        # man renders through groff; any warning it prints is a fault.
        if ! warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null); then
            fail "man could not render the installed page: $warnings"
        elif [ -n "$warnings" ]; then
            fail "the installed man page renders with warnings:"$'\n'"$warnings"
        fi
        LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q 'limitcalc-cli' ||
            fail "the installed man page does not mention limitcalc-cli"
    fi
fi

if [ "$completion" = 1 ]; then
    script=$share/bash-completion/completions/limitcalc-cli
    if [ ! -f "$script" ]; then
        fail "no bash completion at ${script#"$root"}"
    elif ! out=$(bash --norc --noprofile -c 'source "$1" >/dev/null && complete -p limitcalc-cli' \
        check "$script" 2>&1); then
        fail "sourcing the installed completion does not register limitcalc-cli: $out"
    fi
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed; the package and its unpacked root are in $scratch" >&2
    exit 1
fi
echo "$(basename "$deb") installs and works (unpacked in $root)"
