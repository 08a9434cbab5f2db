#!/usr/bin/env bash
# An install of the build into a prefix chosen only at install time
# (cmake --install --prefix, as the README's route does): the window's man
# page names the article where this install put it, and the article is there.
#
#   check-prefix-install.sh BUILD_DIR SCRATCH_DIR
set -uo pipefail
# The regional settings of whoever runs the test count for nothing: the C
# locale unless a command names another, and no LANGUAGE to translate messages.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE

if [ $# -ne 2 ]; then
    echo "usage: check-prefix-install.sh BUILD_DIR SCRATCH_DIR" >&2
    exit 2
fi
build=$1 scratch=$2
case $scratch in
    "" | / | "$build") echo "refusing to use '$scratch' as the scratch folder" >&2; exit 2 ;;
esac
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf -- "$scratch"
mkdir -p -- "$scratch" || exit 1
# A prefix other than the configured one, with a hyphen the page must escape.
prefix=/opt/limitcalc-prefix-check
if ! DESTDIR=$scratch/root cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    echo "FAIL: cmake --install --prefix $prefix failed" >&2
    exit 1
fi

page=$scratch/root$prefix/share/man/man1/limitcalc.1.gz
if [ ! -f "$page" ]; then
    fail "no man page at $prefix/share/man/man1/limitcalc.1.gz"
else
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the installed page renders with warnings: $warnings"
    files=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | sed -n '/^FILES/,/^[A-Z]/p')
    article=$(grep -o '/[^ ]*como-calcular\.md[^ ]*' <<<"$files")
    if [ -z "$article" ]; then
        fail "the page's FILES section names no article:"$'\n'"$files"
    else
        case $article in
            "$prefix"/*) ;;
            *) fail "the page names $article, outside the prefix $prefix" ;;
        esac
        [ -f "$scratch/root$article" ] || fail "the page names $article, but no file is installed there"
    fi
fi

# The terminal tool, moved with its prefix, finds its catalogue beside its
# bin folder, and man picks its Portuguese page under a Portuguese locale.
root=$scratch/root$prefix
out=$(LC_ALL=pt_BR.UTF-8 LANGUAGE= "$root/bin/limitcalc-cli" --no-such 2>&1)
[[ $out == "limitcalc-cli: opção desconhecida '--no-such'"* ]] ||
    fail "the installed limitcalc-cli under pt_BR says: $out"
for locale in pt_BR.UTF-8 C.UTF-8; do
    want=$root/share/man/man1/limitcalc-cli.1.gz
    [ "$locale" = pt_BR.UTF-8 ] && want=$root/share/man/pt_BR/man1/limitcalc-cli.1.gz
    got=$(LC_ALL=$locale LANGUAGE= MANPATH=$root/share/man man -w limitcalc-cli 2>&1)
    [ "$got" = "$want" ] || fail "man limitcalc-cli under $locale shows '$got', expected '$want'"
done

[ "$failures" -eq 0 ] || exit 1
rm -rf -- "$scratch"
echo "the window's man page names the article installed under $prefix;" \
    "limitcalc-cli speaks Portuguese from there, and man shows its Portuguese page"
