#!/usr/bin/env bash
# The spreadsheets as the real clients of batch mode: LibreOffice Calc,
# headless, and Gnumeric's ssconvert, under pt_BR and en_US, save a rig typed
# as a spreadsheet as CSV (separated by commas, semicolons or tabs, in UTF-8,
# as UTF-16 "Unicode text", in Windows-1252, and with Calc's own defaults),
# limitcalc-cli --batch computes it under the same locale, and the same
# spreadsheet opens the result again as it opens any text file: Calc with its
# default separators (comma, semicolon and tab all on), ssconvert with the
# separator it finds. Every rig channel must come back whole, the names with
# their commas, semicolons, quotes, accents, backslash and line break, the
# five texts as the tool's own, nothing past the error column, and every
# figure must be a number in the spreadsheet (a cell of value type float)
# holding the tool's own value (to the 15 digits Calc writes).
# Arguments: the built limitcalc-cli.
set -uo pipefail
# The regional settings of whoever runs the test count for nothing: the C
# locale unless a command names another, and no LANGUAGE to translate messages.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE
shopt -u patsub_replacement 2>/dev/null  # '&' in a replacement is a plain '&'
cli=$(realpath "$1")
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
source "$(dirname "$0")/../../scripts/skip-test.sh"
command -v soffice >/dev/null ||
    skip_test "soffice not found (scripts/install-deps test installs libreoffice-calc-nogui)"
command -v ssconvert >/dev/null ||
    skip_test "ssconvert not found (scripts/install-deps test installs gnumeric)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A profile of its own, so that no user's settings and no other run of
# LibreOffice on this machine are involved.
profile="-env:UserInstallation=file://$work/profile"
calc() {  # LOCALE ARGUMENTS...
    local locale=$1
    shift
    LC_ALL=$locale LANG=$locale soffice --headless "$profile" "$@" >/dev/null 2>&1
}
gnumeric() {  # LOCALE ARGUMENTS...
    local locale=$1
    shift
    LC_ALL=$locale LANG=$locale HOME="$work" ssconvert "$@" >/dev/null 2>&1
}

# The rig: names as text (with a comma, a semicolon, a quote, an accent and a
# backslash, a line break written as ¶), the numbers as numbers, two cells
# left empty as the sensitivity or the gain.
names=('Sub L; stack' 'Mid L, 2x12"' 'HF L' 'Monitor 1' 'Médio \ x' 'Monitor 2¶(palco esq.)')
rows=(
    'Sub L; stack|loudspeaker|8|2|1200|half|100|4400||32|1'
    'Mid L, 2x12"|loudspeaker|8|2|500|half|1200|1600|4||1'
    'HF L|driver|16|2|120|max|1200|600||26|2'
    'Monitor 1|loudspeaker|8|1|400|max|1800|800|0.5||0'
    'Médio \ x|driver|8|1|80|half|700|350|1.5||3'
    'Monitor 2¶(palco esq.)|loudspeaker|6|2|350|max|900|1000||28.5|4'
)
cell() {  # a typed cell: number, text (¶ a line break) or empty
    local v=$1
    v=${v//&/&amp;}
    v=${v//</&lt;}
    v=${v//\"/&quot;}
    if [ -z "$v" ]; then
        printf '<table:table-cell/>'
    elif [[ $v =~ ^[0-9.]+$ ]]; then
        printf '<table:table-cell office:value-type="float" office:value="%s"><text:p>%s</text:p></table:table-cell>' "$v" "$v"
    else
        printf '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' "${v//¶/</text:p><text:p>}"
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

# The cells of a sheet, flat ODF as Calc saves it or Gnumeric's XML, one line
# each: row, column (from 1), value type (float, string), value and text
# (paragraphs joined by ¶).
cells() {
    python3 - "$1" <<'EOF'
import sys
import xml.etree.ElementTree as ET

path = sys.argv[1]
root = ET.parse(path).getroot()
ns = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "gnm": "http://www.gnumeric.org/v10.dtd",
}
def q(prefix, name):
    return "{%s}%s" % (ns[prefix], name)
def show(row, col, kind, value, text):
    print("%d\t%d\t%s\t%s\t%s" % (row, col, kind, value, text))
def paragraph(p):
    out = p.text or ""
    for child in p:
        if child.tag == q("text", "s"):
            out += " " * int(child.get(q("text", "c"), "1"))
        elif child.tag == q("text", "tab"):
            out += "\t"
        elif child.tag == q("text", "line-break"):
            out += "¶"
        else:
            out += paragraph(child)
        out += child.tail or ""
    return out

if root.tag.startswith("{%s}" % ns["gnm"]):
    types = {"40": "float", "60": "string"}
    for c in root.iter(q("gnm", "Cell")):
        text = (c.text or "").replace("\n", "¶")
        kind = types.get(c.get("ValueType"), c.get("ValueType", ""))
        show(int(c.get("Row")) + 1, int(c.get("Col")) + 1, kind,
             text if kind == "float" else "", text)
else:
    row = 0
    for r in root.iter(q("table", "table-row")):
        row += 1
        col = 0
        for c in r:
            if c.tag not in (q("table", "table-cell"), q("table", "covered-table-cell")):
                continue
            repeat = int(c.get(q("table", "number-columns-repeated"), "1"))
            kind = c.get(q("office", "value-type"), "")
            value = c.get(q("office", "value"), "")
            text = "¶".join(paragraph(p) for p in c.findall("text:p", ns))
            for _ in range(repeat):
                col += 1
                if kind or text:
                    show(row, col, kind, value, text)
        row += int(r.get(q("table", "number-rows-repeated"), "1")) - 1
EOF
}

figures=(resulting_impedance_ohms total_power_w threshold_level attack_ms release_ms
    threshold_vrms speaker_vrms)
json_keys=(resultingImpedance totalPower thresholdLevel attackMs releaseMs thresholdVoltsRms
    speakerVoltsRms)
texts=(impedance_text total_power_text threshold_text attack_text release_text)
json_texts=(impedance totalPower threshold attack release)

# Saved as a spreadsheet first, as a user keeps the rig.
calc pt_BR.UTF-8 --convert-to ods --outdir "$work" "$work/rig.fods"
[ -s "$work/rig.ods" ] || {
    echo "FAIL: Calc did not save the rig as .ods"
    exit 1
}

# spreadsheet, locale, how it saves the rig as CSV, a name. Calc's are its
# filter options: separator code, quote, character set (76 UTF-8, 65535
# UTF-16 as "Unicode text", 1 Windows-1252), or "default" for the options it
# takes by itself. Gnumeric's are those of its configurable text export, or
# "default" for its CSV.
dialects=(
    'calc pt_BR.UTF-8 59,34,76,1 semicolon'
    'calc pt_BR.UTF-8 44,34,76,1 comma'
    'calc pt_BR.UTF-8 9,34,65535,1 unicode-text'
    'calc pt_BR.UTF-8 44,34,1,1 windows-1252'
    'calc pt_BR.UTF-8 default calc-defaults'
    'calc en_US.UTF-8 44,34,76,1 comma'
    'calc en_US.UTF-8 59,34,76,1 semicolon'
    'calc en_US.UTF-8 9,34,76,1 tab'
    'gnumeric pt_BR.UTF-8 default comma'
    'gnumeric pt_BR.UTF-8 separator=; semicolon'
    'gnumeric pt_BR.UTF-8 separator=tab tab'
    'gnumeric en_US.UTF-8 default comma'
    'gnumeric en_US.UTF-8 separator=; semicolon'
)
for dialect in "${dialects[@]}"; do
    read -r sheet locale export name <<<"$dialect"
    name="$sheet-${locale%%.*}-$name"
    dir="$work/$name"
    mkdir -p "$dir"
    language=1033
    [ "$locale" == pt_BR.UTF-8 ] && language=1046
    case "$sheet:$export" in
        calc:default) calc "$locale" --convert-to csv --outdir "$dir" "$work/rig.ods" ;;
        calc:*)
            calc "$locale" --convert-to "csv:Text - txt - csv (StarCalc):$export" --outdir "$dir" \
                "$work/rig.ods"
            ;;
        gnumeric:default) gnumeric "$locale" "$work/rig.ods" "$dir/rig.csv" ;;
        gnumeric:*)
            # A value in quotes may be a blank.
            tab="'"$'\t'"'"
            gnumeric "$locale" -T Gnumeric_stf:stf_assistant -O "${export/=tab/=$tab}" \
                "$work/rig.ods" "$dir/rig.csv"
            ;;
    esac
    [ -s "$dir/rig.csv" ] || {
        fail "$name: the spreadsheet wrote no CSV"
        continue
    }
    LC_ALL=$locale "$cli" --batch "$dir/rig.csv" >"$dir/limits.csv" 2>"$dir/err"
    status=$?
    [ "$status" -eq 0 ] || fail "$name: --batch exited with $status: $(head -c 300 "$dir/err")"
    if [[ $export == *,1,1 ]]; then
        grep -qE 'read as Windows-1252|lido como Windows-1252' "$dir/err" || fail "$name: no notice of Windows-1252 text"
    fi
    LC_ALL=$locale "$cli" --batch "$dir/rig.csv" --json >"$dir/limits.jsonl" 2>/dev/null

    # Opened again as a text file.
    if [ "$sheet" == calc ]; then
        calc "$locale" --infilter="Text - txt - csv (StarCalc):44/59/9,34,76,1,,$language" \
            --convert-to fods --outdir "$dir" "$dir/limits.csv"
        sheet_file="$dir/limits.fods"
    else
        # ssconvert reads a .csv as separated by commas, and any other text
        # file with the separator it finds.
        text_file="$dir/limits.csv"
        if [ "$(head -1 "$dir/limits.csv" | tr -cd ',' | wc -c)" -eq 0 ]; then
            text_file="$dir/limits.txt"
            cp "$dir/limits.csv" "$text_file"
        fi
        gnumeric "$locale" -T Gnumeric_XmlIO:sax:0 "$text_file" "$dir/limits.xml"
        sheet_file="$dir/limits.xml"
    fi
    [ -s "$sheet_file" ] || {
        fail "$name: the spreadsheet did not open the result"
        continue
    }
    cells "$sheet_file" >"$dir/cells" || {
        fail "$name: the spreadsheet's file cannot be read"
        continue
    }
    data_rows=$(awk -F'\t' '$2 == 1 && $5 != "" { n++ } END { print n - 1 }' "$dir/cells")
    [ "$data_rows" -eq "${#rows[@]}" ] || fail "$name: $data_rows rows came back, not ${#rows[@]}"
    columns=$(awk -F'\t' '$1 == 1 { n++ } END { print n }' "$dir/cells")
    wide=$(awk -F'\t' -v n="$columns" '$2 > n { print $1; exit }' "$dir/cells")
    [ -z "$wide" ] || fail "$name: row $wide has cells past the header's $columns columns"
    for i in "${!names[@]}"; do
        got=$(awk -F'\t' -v r=$((i + 2)) '$1 == r && $2 == 1 { print $5 }' "$dir/cells")
        [ "$got" == "${names[$i]}" ] || fail "$name: row $((i + 2)) has the name '$got', not '${names[$i]}'"
    done
    column_of() { awk -F'\t' -v h="$1" '$1 == 1 && $5 == h { print $2 }' "$dir/cells"; }
    for k in "${!texts[@]}"; do
        column=$(column_of "${texts[$k]}")
        [ -n "$column" ] || {
            fail "$name: no column ${texts[$k]}"
            continue
        }
        for i in "${!rows[@]}"; do
            got=$(awk -F'\t' -v r=$((i + 2)) -v c="$column" '$1 == r && $2 == c { print $5 }' \
                "$dir/cells")
            expected=$(sed -n "$((i + 1))p" "$dir/limits.jsonl" | grep -o '"texts":{[^}]*}' |
                grep -o "\"${json_texts[$k]}\":\"[^\"]*\"" | cut -d'"' -f4)
            [ "$got" == "$expected" ] ||
                fail "$name: ${texts[$k]} of row $((i + 2)) is '$got' in the spreadsheet, '$expected' in JSON"
        done
    done
    for k in "${!figures[@]}"; do
        column=$(column_of "${figures[$k]}")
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
                fail "$name: ${figures[$k]} of row $((i + 2)) is $value in the spreadsheet, $expected in JSON"
        done
    done
done

echo "Spreadsheet round trips: $failures failed"
[ "$failures" -eq 0 ]
