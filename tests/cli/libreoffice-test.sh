#!/usr/bin/env bash
# The spreadsheet as the real client of batch mode: LibreOffice Calc,
# headless, under pt_BR, saves a rig typed as a spreadsheet as CSV (with
# semicolons, with commas, and as UTF-16 "Unicode text" with tabs),
# limitcalc-cli --batch computes it, and Calc opens the result again. Every rig channel must come back, the names with
# their commas, semicolons and quotes, and the figure columns must be numbers
# in Calc (cells of value type float) holding the tool's own values (to the
# 15 digits Calc writes).
# Arguments: the built limitcalc-cli.
set -uo pipefail
shopt -u patsub_replacement 2>/dev/null  # '&' in a replacement is a plain '&'
cli=$(realpath "$1")
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
command -v soffice >/dev/null || {
    echo "FAIL: soffice not found (scripts/install-deps test installs libreoffice-calc-nogui)"
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A profile of its own, so that no user's settings and no other run of
# LibreOffice on this machine are involved.
profile="-env:UserInstallation=file://$work/profile"
calc() { LC_ALL=pt_BR.UTF-8 LANG=pt_BR.UTF-8 soffice --headless "$profile" "$@" >/dev/null 2>&1; }

# The rig: names as text (with a comma, a semicolon, a quote), the numbers as
# numbers, two cells left empty as the sensitivity or the gain.
names=('Sub L; stack' 'Mid L, 2x12"' 'HF L' 'Monitor 1')
rows=(
    'Sub L; stack|loudspeaker|8|2|1200|half|100|4400||32|1'
    'Mid L, 2x12"|loudspeaker|8|2|500|half|1200|1600|4||1'
    'HF L|driver|16|2|120|max|1200|600||26|2'
    'Monitor 1|loudspeaker|8|1|400|max|1800|800|0.5||0'
)
cell() {  # a typed cell: number, text or empty
    local v=$1
    v=${v//&/&amp;}
    v=${v//</&lt;}
    v=${v//\"/&quot;}
    if [ -z "$v" ]; then
        printf '<table:table-cell/>'
    elif [[ $v =~ ^[0-9.]+$ ]]; then
        printf '<table:table-cell office:value-type="float" office:value="%s"><text:p>%s</text:p></table:table-cell>' "$v" "$v"
    else
        printf '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' "$v"
    fi
}
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
    echo '<office:body><office:spreadsheet><table:table table:name="Rig"><table:table-row>'
    for h in Name Transducer Impedance Count 'Unit Power' Compression Cutoff 'Amp Power' \
        Sensitivity Gain Processor; do
        cell "$h"
    done
    echo '</table:table-row>'
    for r in "${rows[@]}"; do
        echo '<table:table-row>'
        IFS='|' read -r -a fields <<<"$r"
        for f in "${fields[@]}" ""; do cell "$f"; done
        echo '</table:table-row>'
    done
    echo '</table:table></office:spreadsheet></office:body></office:document>'
} >"$work/rig.fods"

# The cells of a flat spreadsheet, one line each: row, column, value type,
# value and text.
cells() {
    LC_ALL=C awk '
        /<table:table-row[ >]/ { row++; col = 0 }
        /<table:(covered-)?table-cell/ {
            repeat = 1
            if (match($0, /table:number-columns-repeated="[0-9]+"/)) {
                repeat = substr($0, RSTART + 31, RLENGTH - 32) + 0
            }
            type = ""; value = ""
            if (match($0, /office:value-type="[a-z]+"/)) type = substr($0, RSTART + 19, RLENGTH - 20)
            if (match($0, / office:value="[^"]*"/)) value = substr($0, RSTART + 15, RLENGTH - 16)
            first = col + 1; col += repeat; last = col
            pending = ($0 !~ /\/>/)
            if (!pending) for (c = first; c <= last; c++) print row "\t" c "\t" type "\t" value "\t"
            next
        }
        pending && /<text:p>/ {
            text = $0; sub(/.*<text:p>/, "", text); sub(/<\/text:p>.*/, "", text)
            for (c = first; c <= last; c++) print row "\t" c "\t" type "\t" value "\t" text
            pending = 0
        }
        pending && /<\/table:table-cell>/ {
            for (c = first; c <= last; c++) print row "\t" c "\t" type "\t" value "\t"
            pending = 0
        }' "$1"
}

figures=(resulting_impedance_ohms total_power_w threshold_level attack_ms release_ms
    threshold_vrms speaker_vrms)
json_keys=(resultingImpedance totalPower thresholdLevel attackMs releaseMs thresholdVoltsRms
    speakerVoltsRms)

# Saved as a spreadsheet first, as a user keeps the rig.
calc --convert-to ods --outdir "$work" "$work/rig.fods"
[ -s "$work/rig.ods" ] || {
    echo "FAIL: Calc did not save the rig as .ods"
    exit 1
}

# separator code, name, the character set Calc saves the file in (76 UTF-8,
# 65535 UTF-16 as "Unicode text"), the language Calc reads the result with
# (every file carries the locale's decimal comma)
for dialect in '59 semicolon 76 1046' '44 comma 76 1046' '9 unicode-text 65535 1046'; do
    read -r code name charset language <<<"$dialect"
    dir="$work/$name"
    mkdir -p "$dir"
    calc --convert-to "csv:Text - txt - csv (StarCalc):$code,34,$charset,1" --outdir "$dir" \
        "$work/rig.ods"
    [ -s "$dir/rig.csv" ] || {
        fail "$name: Calc wrote no CSV"
        continue
    }
    LC_ALL=pt_BR.UTF-8 "$cli" --batch "$dir/rig.csv" >"$dir/limits.csv" 2>"$dir/err"
    status=$?
    [ "$status" -eq 0 ] || fail "$name: --batch exited with $status: $(head -c 300 "$dir/err")"
    LC_ALL=pt_BR.UTF-8 "$cli" --batch "$dir/rig.csv" --json >"$dir/limits.jsonl" 2>/dev/null

    calc --infilter="Text - txt - csv (StarCalc):$code,34,76,1,,$language" --convert-to fods \
        --outdir "$dir" "$dir/limits.csv"
    [ -s "$dir/limits.fods" ] || {
        fail "$name: Calc did not open the result"
        continue
    }
    cells "$dir/limits.fods" >"$dir/cells"
    data_rows=$(awk -F'\t' '$2 == 1 && $5 != "" { n++ } END { print n - 1 }' "$dir/cells")
    [ "$data_rows" -eq "${#rows[@]}" ] || fail "$name: $data_rows rows came back, not ${#rows[@]}"
    for i in "${!names[@]}"; do
        want=${names[$i]//\"/&quot;}
        got=$(awk -F'\t' -v r=$((i + 2)) '$1 == r && $2 == 1 { print $5 }' "$dir/cells")
        [ "$got" == "$want" ] || fail "$name: row $((i + 2)) has the name '$got', not '$want'"
    done
    for k in "${!figures[@]}"; do
        column=$(awk -F'\t' -v h="${figures[$k]}" '$1 == 1 && $5 == h { print $2 }' "$dir/cells")
        [ -n "$column" ] || {
            fail "$name: no column ${figures[$k]}"
            continue
        }
        for i in "${!rows[@]}"; do
            line=$(awk -F'\t' -v r=$((i + 2)) -v c="$column" '$1 == r && $2 == c' "$dir/cells")
            IFS=$'\t' read -r _ _ type value _ <<<"$line"
            expected=$(sed -n "$((i + 1))p" "$dir/limits.jsonl" |
                grep -o "\"${json_keys[$k]}\":[^,}]*" | tail -1 | cut -d: -f2)
            [ "$type" == float ] ||
                fail "$name: ${figures[$k]} of row $((i + 2)) is of type '$type', not a number"
            # Calc writes 15 significant digits into the file.
            LC_ALL=C awk -v a="$value" -v b="$expected" \
                'BEGIN { d = a - b; if (d < 0) d = -d; m = b < 0 ? -b : b; exit !(d <= m * 1e-14) }' ||
                fail "$name: ${figures[$k]} of row $((i + 2)) is $value in Calc, $expected in JSON"
        done
    done
done

echo "LibreOffice round trip: $failures failed"
[ "$failures" -eq 0 ]
