#!/usr/bin/env bash
# Builds the Debian packages twice from copies of the source folder with
# dpkg-buildpackage (build-package.sh): once the source and binary packages
# with the package's own tests, once the binary packages alone without them
# (nocheck). Checks that both builds give the same bytes, that lintian finds
# no error or warning in the source or the binary packages, that the debug
# symbols package holds the symbols of both programs, then unpacks the
# package into a scratch root and checks what a user installing it would
# get: the package fields, the
# computed dependencies and the font, the hardened and stripped programs
# running from their installed place, the menu entry, the metadata, the icons
# at each size, the man pages, the copyright file, the changelog, the article
# and the bash completion.
#
#   check-package.sh --source=DIR --builder=build-package.sh --scratch=DIR --version=V
#                    --app-id=ID --icon-sizes=16,32,...
#                    --man=0|1 --completion=0|1
set -uo pipefail
# The regional settings of whoever runs the test count for nothing: the C
# locale unless a command names another, and no LANGUAGE to translate messages.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE

source='' builder='' scratch='' version='' app_id='' icon_sizes='' man=0 completion=0
for arg in "$@"; do
    case $arg in
        --source=*) source=${arg#*=} ;;
        --builder=*) builder=${arg#*=} ;;
        --scratch=*) scratch=${arg#*=} ;;
        --version=*) version=${arg#*=} ;;
        --app-id=*) app_id=${arg#*=} ;;
        --icon-sizes=*) icon_sizes=${arg#*=} ;;
        --man=*) man=${arg#*=} ;;
        --completion=*) completion=${arg#*=} ;;
        *) echo "check-package.sh: unknown argument '$arg'" >&2; exit 2 ;;
    esac
done
for name in source builder scratch version app_id; do
    if [ -z "${!name}" ]; then
        echo "check-package.sh: --${name//_/-} is required" >&2
        exit 2
    fi
done

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# Stops at once: nothing further can be checked.
die() { echo "FAIL: $*" >&2; exit 1; }

# ---- Build the package twice into the scratch folder, away from the user's
# own builds; both at once, in folders of different names.
case $scratch in
    "" | / | "$source") die "refusing to use '$scratch' as the scratch folder" ;;
esac
rm -rf -- "$scratch"
mkdir -p -- "$scratch" || die "cannot create $scratch"
# The temporary files of the tools run here (lintian leaves some behind) go
# into a folder of this check's own, removed at its end.
export TMPDIR=$scratch/tmp
mkdir -p -- "$TMPDIR" || die "cannot create $TMPDIR"
trap 'rm -rf -- "$scratch/tmp"' EXIT
# Each build gets every core: they wait on different steps (configure, the
# tests, lintian's unpacking) much of the time, so on 2 cores the pair ends
# sooner this way than with one core each.
jobs=$(nproc 2>/dev/null || echo 2)
"$builder" --source="$source" --work="$scratch/work-a" --out="$scratch/out-a" --jobs="$jobs" \
    -- -us -uc >"$scratch/build-a.log" 2>&1 &
first=$!
DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" \
    "$builder" --source="$source" --work="$scratch/second-work" --out="$scratch/out-b" \
    --jobs="$jobs" -- -us -uc -b >"$scratch/build-b.log" 2>&1
second=$?
wait "$first"
first=$?
for run in a:$first b:$second; do
    if [ "${run#*:}" -ne 0 ]; then
        cat "$scratch/build-${run%%:*}.log" >&2
        die "dpkg-buildpackage could not build the package (build ${run%%:*})"
    fi
done

arch=$(dpkg --print-architecture)
name=limitcalc_${version}_${arch}.deb
dbgsym_name=limitcalc-dbgsym_${version}_${arch}.deb
deb=$scratch/out-a/$name
dbgsym=$scratch/out-a/$dbgsym_name
changes=$scratch/out-a/limitcalc_${version}_${arch}.changes
for file in "$deb" "$dbgsym" "$changes" "$scratch/out-a/limitcalc_${version}.dsc" \
    "$scratch/out-b/$name" "$scratch/out-b/$dbgsym_name"; do
    if [ ! -f "$file" ]; then
        ls -l "$scratch/out-a" "$scratch/out-b" >&2
        die "no file ${file#"$scratch"/}"
    fi
done

# ---- Reproducible: the two builds of one commit are the same bytes.
for package in "$name" "$dbgsym_name"; do
    if ! cmp "$scratch/out-a/$package" "$scratch/out-b/$package" >/dev/null; then
        fail "two builds of one commit differ: $scratch/out-a/$package and $scratch/out-b/$package"
        if command -v diffoscope >/dev/null; then
            diffoscope "$scratch/out-a/$package" "$scratch/out-b/$package" >&2
        else
            diff <(dpkg-deb --contents "$scratch/out-a/$package") \
                <(dpkg-deb --contents "$scratch/out-b/$package") >&2
        fi
    fi
done

# ---- lintian on the upload: no error and no warning for the source or the
# binary packages (information and pedantic notes may stay). Run as root it
# says it is not recommended, which is no finding.
if ! lint=$(lintian --fail-on error,warning --tag-display-limit 0 "$changes" 2>&1); then
    fail "lintian finds errors or warnings:"$'\n'"$lint"
fi

# ---- Control fields
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = limitcalc ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', expected '$version'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Maintainer)" = "Equipe limitcalc <limitcalc@example.org>" ] ||
    fail "Maintainer is '$(field Maintainer)'"
# No web address of the placeholder domain: the project has no web site, so
# the package names none.
if dead=$(dpkg-deb --info "$deb" | grep -E 'https?://[^ ]*example\.(org|com|net)') && [ -n "$dead" ]; then
    fail "the package's fields point at addresses that lead nowhere:"$'\n'"$dead"
fi
description=$(field Description)
[ -n "$description" ] || fail "the package has no description"
if long=$(awk 'length > 80' <<<"$description") && [ -n "$long" ]; then
    fail "description lines longer than 80 characters:"$'\n'"$long"
fi

# The dependencies come from the binaries (dpkg-shlibdeps), so the C and C++
# runtimes and the number libraries of the logarithm (MPFR, QD) are always
# there, and Qt's libraries for the window.
depends=$(field Depends)
needs() {
    grep -Eq "(^|, )$1( |,|$)" <<<"$depends" || fail "Depends lacks $1: '$depends'"
}
needs libc6
needs libstdc\\+\\+6
needs libmpfr6
needs libqd0v5
needs libqt6widgets6
needs libqt6gui6
needs libqt6core6
# The window is laid out for the metrics of Liberation Sans (for Arial).
grep -qF 'fonts-liberation2 | fonts-liberation' <<<"$depends" ||
    fail "Depends lacks the layout's font (fonts-liberation2 | fonts-liberation): '$depends'"
# Qt's own texts (a field's context menu) in the user's language.
needs qt6-translations-l10n
# The menu and the status bar take the desktop's font, which is fontconfig's
# sans-serif where no desktop sets one: with only the fonts that the package
# depends on, that must be a proportional face (with the layout's fonts
# alone, fontconfig falls back on Liberation Mono).
needs fonts-dejavu-core
font_dirs=()
for font_package in fonts-dejavu-core fonts-liberation2; do
    while IFS= read -r file; do
        case $file in *.ttf) font_dirs+=("$(dirname "$file")") ;; esac
    done < <(dpkg -L "$font_package" 2>/dev/null)
done
if [ ${#font_dirs[@]} -eq 0 ]; then
    fail "fonts-dejavu-core and fonts-liberation2 are not installed here to check the desktop font"
else
    {
        echo '<?xml version="1.0"?>'
        echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
        echo '<fontconfig>'
        printf '  <dir>%s</dir>\n' $(printf '%s\n' "${font_dirs[@]}" | sort -u)
        echo '  <include ignore_missing="yes">/etc/fonts/conf.d</include>'
        echo "  <cachedir>$scratch/fontconfig-cache</cachedir>"
        echo '</fontconfig>'
    } >"$scratch/fonts.conf"
    # fontconfig's spacing: 100 mono, 90 dual width, 110 charcell; none for proportional.
    sans=$(FONTCONFIG_FILE=$scratch/fonts.conf fc-match -f '%{family[0]}:%{spacing}' sans-serif)
    [ "${sans#*:}" = "" ] ||
        fail "with only the package's fonts, sans-serif is the fixed-pitch face ${sans%:*}"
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

# The debug symbols package holds, under the build id of each program, the
# debugging information that was stripped from it.
debug_root=$scratch/debug-root
dpkg-deb -x "$dbgsym" "$debug_root" || die "dpkg-deb could not unpack $dbgsym_name"
[ "$(dpkg-deb --field "$dbgsym" Package)" = limitcalc-dbgsym ] ||
    fail "$dbgsym_name is not the package limitcalc-dbgsym"
for program in limitcalc-cli limitcalc; do
    [ -f "$root/usr/bin/$program" ] || continue
    id=$(readelf -n "$root/usr/bin/$program" | sed -n 's/^ *Build ID: *//p')
    symbols=$debug_root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    if [ -z "$id" ]; then
        fail "$program carries no build id"
    elif [ ! -f "$symbols" ]; then
        fail "limitcalc-dbgsym has no symbols for $program (build id $id)"
    elif ! grep -q '\.debug_info' <<<"$(readelf -S "$symbols")"; then
        fail "the symbols of $program in limitcalc-dbgsym hold no debugging information"
    fi
done

# What lands in /usr: programs and shared data only (no libraries, headers,
# test or benchmark programs).
if bad=$(find "$root/usr" -mindepth 1 -maxdepth 1 ! -name bin ! -name share) && [ -n "$bad" ]; then
    fail "unexpected folders in /usr:"$'\n'"$bad"
fi
programs="limitcalc limitcalc-cli"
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

    # Under a Portuguese locale it speaks Portuguese, from the catalogue the
    # package installs beside it; the core's texts stay as the window's.
    catalogue=$root/usr/share/locale/pt_BR/LC_MESSAGES/limitcalc-cli.mo
    [ -f "$catalogue" ] || fail "no message catalogue at ${catalogue#"$root"}"
    if ! out=$(LC_ALL=pt_BR.UTF-8 LANGUAGE= "$cli" --help 2>&1); then
        fail "limitcalc-cli --help under pt_BR failed: $out"
    elif ! grep -q '^Uso: limitcalc-cli' <<<"$out"; then
        fail "limitcalc-cli --help under pt_BR is not in Portuguese: '$out'"
    fi
    out=$(LC_ALL=pt_BR.UTF-8 LANGUAGE= "$cli" --count 0 2>&1)
    [ "$out" = "limitcalc-cli: --impedance, --count: Floating point division by zero." ] ||
        fail "limitcalc-cli --count 0 under pt_BR says: '$out'"
fi

# Hardened and stripped as Debian's own programs: position independent, full
# RELRO with immediate binding (-z now), the stack protector in, no debugging
# symbols and no .comment or .note sections.
for program in $programs; do
    binary=$root/usr/bin/$program
    [ -f "$binary" ] || continue
    kind=$(file -b "$binary")
    grep -q ', stripped' <<<"$kind" || fail "$program is not stripped: $kind"
    headers=$(readelf -W --file-header --program-headers --sections --dynamic "$binary" 2>&1)
    grep -q 'Type: *DYN' <<<"$headers" || fail "$program is not position independent"
    grep -q 'GNU_RELRO' <<<"$headers" || fail "$program has no RELRO segment"
    grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$headers" ||
        fail "$program is not linked with -z now"
    if sections=$(grep -Eo '\] (\.comment|\.note|\.debug_[a-z]+) ' <<<"$headers") && [ -n "$sections" ]; then
        fail "$program keeps sections a Debian strip removes: $(tr -d "]" <<<"$sections" | xargs)"
    fi
    symbols=$(nm -D "$binary" 2>&1)
    grep -q ' U __stack_chk_fail' <<<"$symbols" || fail "$program is built without the stack protector"
done

share=$root/usr/share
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
if [ "${#sizes[@]}" -eq 0 ]; then
    fail "the window is installed without its icons"
fi

# A man page renders through groff; any warning it prints is a fault.
# Arguments: the page's folder under man/ (man1, pt_BR/man1), its name, and
# texts it must show.
check_man_page() {
    local page=$share/man/$1/$2.1.gz
    shift 2
    if [ ! -f "$page" ]; then
        fail "no man page at ${page#"$root"}"
        return
    fi
    local warnings text
    if ! warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null); then
        fail "man could not render ${page#"$root"}: $warnings"
    elif [ -n "$warnings" ]; then
        fail "${page#"$root"} renders with warnings:"$'\n'"$warnings"
    fi
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)
    for wanted in "$@"; do
        grep -qF -- "$wanted" <<<"$text" || fail "${page#"$root"} does not say '$wanted'"
    done
}
if [ "$man" = 1 ]; then
    check_man_page man1 limitcalc-cli 'limitcalc-cli'
    check_man_page pt_BR/man1 limitcalc-cli 'limitcalc-cli' 'NOME' 'EXEMPLOS'
fi
check_man_page man1 limitcalc 'limitcalc - ' 'takes no options' \
    /usr/share/doc/limitcalc/como-calcular.md.gz 'limitcalc-cli(1)'

# ---- The package's documentation folder
doc=$share/doc/limitcalc
copyright=$doc/copyright
if [ ! -f "$copyright" ]; then
    fail "no copyright file at ${copyright#"$root"}"
else
    head -n1 "$copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not in the machine-readable format: $(head -n1 "$copyright")"
    grep -qx 'Files: \*' "$copyright" || fail "the copyright file has no 'Files: *' paragraph"
    holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
    grep -qxF "Copyright: $holder" "$copyright" ||
        fail "the copyright file does not name LICENSE's holder '$holder'"
    # The licence text, unfolded, is the one of LICENSE.
    licence=$(awk '/^License: Expat$/ { text = ""; next } { text = text $0 "\n" } END { printf "%s", text }' \
        "$copyright" | sed 's/^ //; s/^\.$//')
    expected=$(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE")
    [ "$licence" = "$expected" ] ||
        fail "the copyright file's licence text differs from LICENSE:"$'\n'"$(diff <(echo "$expected") <(echo "$licence"))"
fi
changelog=$doc/changelog.gz
if [ ! -f "$changelog" ]; then
    fail "no changelog at ${changelog#"$root"}"
else
    # gzip -n leaves the header's time stamp at zero.
    [ "$(od -An -tu4 -j4 -N4 "$changelog" | tr -d ' ')" = 0 ] ||
        fail "${changelog#"$root"} carries a time stamp (not gzip -n)"
    gzip -dc "$changelog" >"$scratch/changelog"
    got=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>&1)
    [ "$got" = "$version" ] || fail "the changelog's latest version is '$got', expected '$version'"
fi
# Compressed as policy wants a document of its size, without a time stamp.
article=$doc/como-calcular.md.gz
if [ ! -f "$article" ]; then
    fail "the article is not installed as ${article#"$root"}"
else
    [ "$(od -An -tu4 -j4 -N4 "$article" | tr -d ' ')" = 0 ] ||
        fail "${article#"$root"} carries a time stamp (not gzip -n)"
    gzip -dc "$article" | cmp -s - "$source/docs/como-calcular.md" ||
        fail "${article#"$root"} is not the article docs/como-calcular.md"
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
