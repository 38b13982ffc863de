#!/usr/bin/env bash
# check-package.sh DIST_DIR WIDTH STANDIN_DLL NOTICES_TEST LIBRARY...
# Unpacks the zip of that width (win32, win64) into a fresh Wine prefix and
# checks it as a user gets it: its files, the licences (the GNU AGPL for the
# program with document support, MIT for our code), README.txt (its version,
# commit, paths), the program's format, version resource (against the zip's
# name, with its legal notice) and manifest, the notices (every library, the
# compiler's run-time, the holders no library licence names, the credits),
# a thumbnail of the sample page, and install and remove against the port
# stand-in. THUMBRIX_WINE names the loader for that width.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$1 width=$2 standin=$3 notices_test=$4
shift 4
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
expected="$name/LICENSE-MIT.txt $name/LICENSE.txt $name/README.txt $name/THIRD-PARTY-NOTICES.txt $name/Thumbrix.exe"
[ "$listed" = "$expected" ] || fail "holds $listed, not $expected"

"$root/tools/wine-prefix.sh" create "$WINEPREFIX" >/dev/null 2>&1
python3 -m zipfile -e "$zip" "$WINEPREFIX/drive_c/"
folder=$WINEPREFIX/drive_c/$name
exe=$folder/Thumbrix.exe

"$triple-objdump" -f "$exe" | grep -q "file format $format" || fail "Thumbrix.exe is no $format program"
"$triple-objdump" -t "$exe" | grep -q "no symbols" || fail "Thumbrix.exe is not stripped"
cmp -s "$root/LICENSE" <(tr -d '\r' <"$folder/LICENSE-MIT.txt") || fail "LICENSE-MIT.txt is not the project's LICENSE"
tr -d '\r' <"$folder/LICENSE.txt" >"$work/licence.txt"
[ "$(sed -n '1,2p' "$work/licence.txt" | tr -s ' ' | tr '\n' '|')" = " GNU AFFERO GENERAL PUBLIC LICENSE| Version 3, 19 November 2007|" ] ||
    fail "LICENSE.txt is not the GNU AGPL, version 3"

# README.txt: this version and width, the commit of the source zip beside it,
# the paths of this width, no placeholder left, Windows line ends.
tr -d '\r' <"$folder/README.txt" >"$work/readme.txt"
grep -q "^Thumbrix $version ($width)$" "$work/readme.txt" || fail "README.txt names another version"
grep -q $'\r$' "$folder/README.txt" || fail "README.txt lacks Windows line ends"
! grep -n '@[A-Z-]*@' "$work/readme.txt" || fail "README.txt keeps a placeholder"
commit=$(unzip -p "$dist/Thumbrix-$version-source.zip" "Thumbrix-$version-source/RELEASE" | sed -n 's/^commit=//p')
[[ $commit =~ ^[0-9a-f]{40}(-dirty)?$ ]] || fail "the source zip's RELEASE names no commit"
grep -qF "From commit $commit (" "$work/readme.txt" || fail "README.txt does not name commit $commit"
grep -qF "Thumbrix-$version-source.zip" "$work/readme.txt" || fail "README.txt does not name the source zip"
case $width in
win32) grep -qF 'C:\Program Files (x86)\Thumbrix\' "$work/readme.txt" || fail "README.txt's examples are not in Program Files (x86)" ;;
win64) ! grep -qF 'Program Files (x86)' "$work/readme.txt" || fail "README.txt's examples are in Program Files (x86)" ;;
esac
for wanted in 'certutil -hashfile' 0x800005B4 'this build draws documents' 'Windows 7'; do
    grep -qF "$wanted" "$work/readme.txt" || fail "README.txt does not mention $wanted"
done

# The notices: every library, the compiler's run-time; the holders that the
# libraries' own licence files do not name; the credits, as our statements.
tr -d '\r' <"$folder/THIRD-PARTY-NOTICES.txt" >"$work/notices.txt"
"$root/tools/check-notices.sh" "$work/notices.txt" "$@" >/dev/null ||
    fail "THIRD-PARTY-NOTICES.txt misses a library's licence"
for holder in 'Otto Moerbeek' 'Aous Naman' 'Kakadu Software Pty Ltd' 'The University of New South Wales' \
    'mingw-w64-libraries/winpthreads' 'Lockless Inc.' 'GCC RUNTIME LIBRARY EXCEPTION' 'Artifex Software'; do
    grep -qF "$holder" "$work/notices.txt" || fail "THIRD-PARTY-NOTICES.txt does not name $holder"
done
statements=$(sed '/^=\{20,\}$/q' "$work/notices.txt")
grep -qx 'This software is based in part on the work of the Independent JPEG Group.' <<<"$statements" ||
    fail "THIRD-PARTY-NOTICES.txt does not make the IJG's statement"
# (FreeType's heads the document libraries' part, which follows the codecs'.)
grep -qE '^Portions of this software are copyright \(c\) [0-9]{4} The FreeType Project$' "$work/notices.txt" ||
    fail "THIRD-PARTY-NOTICES.txt does not give FreeType's credit with its year"

# The version resource and the manifest, as the resource compiler reads them back.
resources=$("$triple-windres" -i "$exe" -O rc)
IFS=. read -r major minor patch <<<"$version"
grep -q "^ FILEVERSION $major, *$minor, *$patch, *0$" <<<"$resources" || fail "FILEVERSION is not $version"
grep -q "^ PRODUCTVERSION $major, *$minor, *$patch, *0$" <<<"$resources" || fail "PRODUCTVERSION is not $version"
for value in FileVersion ProductVersion; do
    grep -q "VALUE \"$value\", \"$version\"" <<<"$resources" || fail "$value is not $version"
done
grep -qF 'VALUE "LegalCopyright", "Copyright (c) 2026 The Thumbrix authors.' <<<"$resources" || fail "no LegalCopyright"
grep -qF "GNU Affero General Public License v3 or later, without any warranty. Complete source: Thumbrix-$version-source.zip" <<<"$resources" ||
    fail "the version resource does not say the licence and where the source is"
manifest=$(sed -n '/RT_MANIFEST/,/^END/p' <<<"$resources")
for wanted in 'Microsoft.Windows.Common-Controls"" version=""6.0.0.0' 'level=""asInvoker""' \
    'WindowsSettings"">true/pm</dpiAware>' 'WindowsSettings"">PerMonitorV2, PerMonitor</dpiAwareness>' \
    "name=\"\"Korvalis.Thumbrix\"\" version=\"\"$major.$minor.$patch.0\"\""; do
    grep -qF "$wanted" <<<"$manifest" || fail "the manifest lacks $wanted"
done

# The legal notices of the settings window (its system menu), run from the
# unpacked folder: the test program beside the package's Thumbrix.exe.
cp "$notices_test" "$folder/"
THUMBRIX_PACKAGE_VERSION=$version run "C:\\$name\\$(basename "$notices_test")" >"$work/notices-test.log" 2>&1 ||
    { cat "$work/notices-test.log" >&2; fail "the settings window does not offer its legal notices"; }
rm "$folder/$(basename "$notices_test")"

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
