#!/usr/bin/env bash
# The MSI installer in a fresh Wine prefix: an older version's package
# installed silently, then this one over it (one Add/Remove Programs entry
# left, this version's, the older files gone); the installed programs start
# from Program Files; the Start-menu shortcut is there; the silent uninstall
# leaves no file of ours in Program Files or the Start menu and no registry
# key of ours.
#
#   installer-wine.sh OUT VERSION     OUT: the folder of scripts/build-windows
set -uo pipefail
out=$(cd "${1:?usage: installer-wine.sh OUT VERSION}" && pwd)
version=${2:?usage: installer-wine.sh OUT VERSION}
root=$(cd "$(dirname "$0")/../.." && pwd)
msi=$out/limitcalc-$version-x64.msi
folder=$out/limitcalc-$version-windows-x64
work=$out/installer-test
rm -rf "$work" && mkdir -p "$work"
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No desktop menu entries written into this machine's home for the shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY
xvfb_pid=""
cleanup() {
    wineserver -k 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

drive=$WINEPREFIX/drive_c
wineboot -i >/dev/null 2>&1 || fail "wineboot"
wineserver -w
programs="$drive/Program Files/limitcalc"
# (per machine, Windows puts it into ProgramData's Start menu; Wine 8's
# msiexec puts a per-machine package's shortcut into the user's)
shortcuts=("$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/limitcalc.lnk"
    "$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/limitcalc.lnk")
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# What is ours outside the prefix's own churn: the trees we install into.
ours() {
    (cd "$drive" && find "Program Files" "ProgramData/Microsoft/Windows/Start Menu" \
        "users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu" 2>/dev/null |
        LC_ALL=C sort)
}
# The Add/Remove Programs entries named limitcalc, as "KEY VERSION".
entries() {
    local key
    for key in $(wine reg query "$uninstall" 2>/dev/null | tr -d '\r' | grep -i '^HKEY'); do
        if wine reg query "$key" /v DisplayName 2>/dev/null | tr -d '\r' | grep -q 'REG_SZ *limitcalc$'; then
            echo "$key $(wine reg query "$key" /v DisplayVersion 2>/dev/null | tr -d '\r' |
                sed -n 's/.*REG_SZ *//p')"
        fi
    done
}
ours >"$work/before"

# An older version of the package, with a file this version does not have.
old=$work/limitcalc-0.9.0
cp -a "$folder" "$old"
echo "0.9.0" >"$old/ANTIGO.txt"
"$root/packaging/windows/build-msi" "$old" 0.9.0 "$work/limitcalc-0.9.0-x64.msi" \
    "$out/icons/limitcalc.ico" || fail "building the older package"

wine msiexec /i "$work/limitcalc-0.9.0-x64.msi" /qn || fail "msiexec /i (0.9.0) exited with $?"
[ -e "$programs/ANTIGO.txt" ] || fail "the older version did not install into Program Files"
[[ $(entries | wc -l) -eq 1 && $(entries) == *" 0.9.0" ]] || fail "entries after 0.9.0: $(entries)"
echo "0.9.0 installed"

wine msiexec /i "$msi" /qn || fail "msiexec /i ($version) exited with $?"
entries >"$work/entries"
[ "$(wc -l <"$work/entries")" -eq 1 ] || fail "not one entry after the upgrade: $(cat "$work/entries")"
grep -q " $version\$" "$work/entries" || fail "the entry is not $version's: $(cat "$work/entries")"
[ -e "$programs/ANTIGO.txt" ] && fail "the older version's file stayed after the upgrade"
key=$(cut -d' ' -f1 "$work/entries")
wine reg query "$key" 2>/dev/null | tr -d '\r' >"$work/entry"
for field in "DisplayName *REG_SZ *limitcalc" "Publisher *REG_SZ *Equipe limitcalc" \
    "Language *REG_DWORD *0x416" "UninstallString"; do
    grep -q "$field" "$work/entry" || fail "the entry has no ${field%% *}: $(cat "$work/entry")"
done
# Add/Remove Programs shows the icon Windows Installer keeps for the product.
icon=$(wine reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' |
    sed -n 's/.*ProductIcon *REG_SZ *//p' | head -n1)
[[ $icon == *limitcalc.ico ]] || fail "no product icon for Add/Remove Programs"
icon_file=$drive/${icon#C:\\}
icon_file=${icon_file//\\//}
cmp -s "$icon_file" "$out/icons/limitcalc.ico" || fail "the product icon is not the program's ($icon)"
# Every file of the portable folder, the same bytes.
(cd "$folder" && find . -type f) | while IFS= read -r file; do
    cmp -s "$folder/$file" "$programs/$file" || { echo "FAIL: $file not installed as built"; exit 1; }
done || exit 1
[[ -e ${shortcuts[0]} || -e ${shortcuts[1]} ]] || fail "no Start-menu shortcut limitcalc"
grep -q "limitcalc.exe" "${shortcuts[@]}" 2>/dev/null || fail "the shortcut does not start limitcalc.exe"
wine reg query 'HKLM\Software\limitcalc' >/dev/null 2>&1 || fail "no HKLM\\Software\\limitcalc"
echo "$version installed over 0.9.0: one entry, $version's"

# The installed programs start.
installed='C:\Program Files\limitcalc'
wine "$installed\\limitcalc-cli.exe" --version 2>&1 | grep -q "limitcalc) $version" ||
    fail "the installed limitcalc-cli.exe does not start"
source "$root/scripts/private-x.sh"
x=$work/x && mkdir -p "$x"
start_private_x "$x" 1024x768 || fail "Xvfb did not start"
wineserver -k  # a Wine session started without a display would keep it so
QT_QPA_PLATFORM=windows wine "$installed\\limitcalc.exe" >"$x/app.log" 2>&1 &
app=$!
wait_for_window '^limitcalc$' 300 || { cat "$x/app.log"; fail "the installed limitcalc.exe shows no window"; }
kill "$app" 2>/dev/null
wineserver -k
wait "$app" 2>/dev/null
kill "$xvfb_pid" 2>/dev/null
xvfb_pid=""
unset DISPLAY
echo "the installed programs start"

wine msiexec /x "$msi" /qn || fail "msiexec /x exited with $?"
wineserver -w
[[ -z $(entries) ]] || fail "an entry stayed: $(entries)"
wine reg query 'HKLM\Software\limitcalc' >/dev/null 2>&1 && fail "HKLM\\Software\\limitcalc stayed"
wine reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' |
    grep -q 'ProductName *REG_SZ *limitcalc$' && fail "Windows Installer still lists the product"
ours >"$work/after"
diff "$work/before" "$work/after" >"$work/left" || fail "files left after the uninstall: $(cat "$work/left")"
echo "uninstalled: no file and no key of ours left"
echo "PASS"
