#!/usr/bin/env bash
# check-package.sh DIST_DIR WIDTH STANDIN_DLL LIBRARY...
# Unpacks the zip of that width (win32, win64) into a fresh Wine prefix and
# checks it as a user gets it: its files, the program's format, version
# resource (against the zip's name) and manifest, the libraries' licences,
# a thumbnail of the sample page, and install and remove against the port
# stand-in. THUMBRIX_WINE names the loader for that width.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$1 width=$2 standin=$3
shift 3
zip=$(ls "$dist"/Thumbrix-*-"$width".zip)
name=$(basename "$zip" .zip)
version=${name#Thumbrix-}
version=${version%-"$width"}
case $width in
win32) triple=i686-w64-mingw32 format=pei-i386 ;;
win64) triple=x86_64-w64-mingw32 format=pei-x86-64 ;;
esac

work=$(mktemp -d)
export WINEPREFIX=$work/prefix
trap '"$root/tools/wine-prefix.sh" stop "$WINEPREFIX"; rm -rf "$work"' EXIT
fail() {
    echo "$zip: $*" >&2
    exit 1
}
run() { "$root/tools/wine-run.sh" "$@"; }

# What the zip holds, in this order, under one folder named like it.
listed=$(python3 -c 'import sys, zipfile; print(*zipfile.ZipFile(sys.argv[1]).namelist())' "$zip")
expected="$name/LICENSE.txt $name/README.txt $name/THIRD-PARTY-NOTICES.txt $name/Thumbrix.exe"
[ "$listed" = "$expected" ] || fail "holds $listed, not $expected"

"$root/tools/wine-prefix.sh" create "$WINEPREFIX" >/dev/null 2>&1
python3 -m zipfile -e "$zip" "$WINEPREFIX/drive_c/"
folder=$WINEPREFIX/drive_c/$name
exe=$folder/Thumbrix.exe

"$triple-objdump" -f "$exe" | grep -q "file format $format" || fail "Thumbrix.exe is no $format program"
"$triple-objdump" -t "$exe" | grep -q "no symbols" || fail "Thumbrix.exe is not stripped"
cmp -s "$root/LICENSE" <(tr -d '\r' <"$folder/LICENSE.txt") || fail "LICENSE.txt is not the project's LICENSE"
grep -q "^Thumbrix $version ($width)" "$folder/README.txt" || fail "README.txt names another version"
grep -q $'\r$' "$folder/README.txt" || fail "README.txt lacks Windows line ends"
tr -d '\r' <"$folder/THIRD-PARTY-NOTICES.txt" >"$work/notices.txt"
"$root/tools/check-notices.sh" "$work/notices.txt" "$@" >/dev/null ||
    fail "THIRD-PARTY-NOTICES.txt misses a library's licence"

# The version resource and the manifest, as the resource compiler reads them back.
resources=$("$triple-windres" -i "$exe" -O rc)
IFS=. read -r major minor patch <<<"$version"
grep -q "^ FILEVERSION $major, *$minor, *$patch, *0$" <<<"$resources" || fail "FILEVERSION is not $version"
grep -q "^ PRODUCTVERSION $major, *$minor, *$patch, *0$" <<<"$resources" || fail "PRODUCTVERSION is not $version"
for value in FileVersion ProductVersion; do
    grep -q "VALUE \"$value\", \"$version\"" <<<"$resources" || fail "$value is not $version"
done
manifest=$(sed -n '/RT_MANIFEST/,/^END/p' <<<"$resources")
for wanted in 'Microsoft.Windows.Common-Controls"" version=""6.0.0.0' 'level=""asInvoker""' \
    'WindowsSettings"">true/pm</dpiAware>' 'WindowsSettings"">PerMonitorV2, PerMonitor</dpiAwareness>' \
    "name=\"\"Korvalis.Thumbrix\"\" version=\"\"$major.$minor.$patch.0\"\""; do
    grep -qF "$wanted" <<<"$manifest" || fail "the manifest lacks $wanted"
done

# A thumbnail of the sample page, run from the unpacked folder as the host runs it.
mkdir -p "$WINEPREFIX/drive_c/out"
cp "$root/samples/page.png" "$WINEPREFIX/drive_c/out/"
run reg add 'HKCU\Software\Korvalis-Thumbrix' /v Folder /d 'C:\thumbs' /f >/dev/null
run reg add 'HKCU\Software\Korvalis-Thumbrix' /v Size /d 80x80 /f >/dev/null
run "C:\\$name\\Thumbrix.exe" '/FOLDER=C:\out' /FILES=page.png || fail "the thumbnail run ended with $?"
thumbnail=$WINEPREFIX/drive_c/thumbs/page.jpg
[ "$(head -c 3 "$thumbnail" | od -An -tx1 | tr -d ' ')" = ffd8ff ] || fail "no JPEG thumbnail"

# Install and remove with the printer "Office", through the port stand-in
# from the build (copied in: regsvr32 reads a leading "/" as a switch).
mkdir -p "$WINEPREFIX/drive_c/standin" "$WINEPREFIX/drive_c/office/Plugins"
cp "$standin" "$WINEPREFIX/drive_c/standin/"
run regsvr32 /s 'C:\standin\KorvPortStandIn.dll' || fail "the port stand-in did not register"
run reg add 'HKCU\Software\Thumbrix-StandIn\Printers\Office' /v Folder /d 'C:\office' /f >/dev/null
descriptor=$WINEPREFIX/drive_c/office/Plugins/Thumbrix.ini
run "C:\\$name\\Thumbrix.exe" /INSTALL /NAME=Thumbrix /PRINTER=Office || fail "install ended with $?"
grep -qixF "Path=C:\\$name\\Thumbrix.exe"$'\r' "$descriptor" || fail "install wrote no descriptor of the unpacked program"
run "C:\\$name\\Thumbrix.exe" /REMOVE /NAME=Thumbrix /PRINTER=Office || fail "remove ended with $?"
[ ! -e "$descriptor" ] || fail "remove left the descriptor"
echo "$name: as a user gets it"
