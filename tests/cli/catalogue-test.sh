#!/usr/bin/env bash
# Checks limitcalc-cli's message catalogues: each compiles without a warning
# and has no untranslated or fuzzy message; each holds exactly the messages
# that the sources ask for (extracted with xgettext from the tool's C++ and
# its bash completion), so none is missing and none is left over.
# Arguments: the folder of the .po files, the tool's source folder, the
# completion script.
set -uo pipefail
po_dir=$1
source_dir=$2
completion=$3
failures=0
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The messages of the sources, as a translator would be given them.
xgettext --from-code=UTF-8 --language=C++ -kTr -kTrN:1,2 -kTrC:1c,2 -kTrLater -kTrLaterN:1,2 \
    --add-comments=TRANSLATORS: --force-po -o "$work/cpp.pot" "$source_dir"/*.cpp ||
    fail "xgettext cannot read the C++ sources"
xgettext --from-code=UTF-8 --language=Shell -k -k_limitcalc_cli_tr --force-po \
    -o "$work/shell.pot" "$completion" || fail "xgettext cannot read $completion"
msgcat --use-first -o "$work/all.pot" "$work/cpp.pot" "$work/shell.pot" ||
    fail "msgcat cannot join the extracted messages"
count=$(grep -c '^msgid ' "$work/all.pot")
[ "$count" -ge 30 ] || fail "only $count messages extracted: the keywords miss some"

shopt -s nullglob
catalogues=("$po_dir"/*.po)
[ ${#catalogues[@]} -gt 0 ] || fail "no catalogue in $po_dir"
for po in "${catalogues[@]}"; do
    name=$(basename "$po")
    statistics=$(msgfmt --check --statistics -o /dev/null "$po" 2>&1) ||
        fail "$name does not compile: $statistics"
    [[ $statistics =~ ^[0-9]+\ translated\ messages?\.$ ]] ||
        fail "$name: $statistics (every message must be translated, none fuzzy)"
    # Every message of the sources has its translation ...
    missing=$(msgcmp "$po" "$work/all.pot" 2>&1) ||
        fail "$name lacks messages of the sources:"$'\n'"$missing"
    # ... and the catalogue holds none that the sources no longer have.
    extra=$(msgcmp --use-untranslated "$work/all.pot" "$po" 2>&1) ||
        fail "$name holds messages no source has:"$'\n'"$extra"
    echo "$name: $statistics"
done

echo "$count messages in the sources, $failures failures"
[ "$failures" -eq 0 ]
