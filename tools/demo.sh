#!/usr/bin/env bash
# Makes a thumbnail of the bundled sample page the way the printer host
# does after a print job: builds the program, sets the thumbnail settings
# (folder and "80x80") in a fresh Wine prefix, runs Thumbrix.exe on
# samples/page.png and prints where the JPEG is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${THUMBRIX_BUILD_DIR:-$root/build}
"$root/tools/setup.sh"
"$root/tools/build.sh" win64 >/dev/null

export WINEPREFIX=$build/demo-prefix
prefix=$root/tools/wine-prefix.sh
run=$root/tools/wine-run.sh
"$prefix" create "$WINEPREFIX" >/dev/null 2>&1
trap '"$prefix" stop "$WINEPREFIX"' EXIT

thumbnails=$build/demo-thumbnails
rm -rf "$thumbnails"
windows_path() { "$run" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
key='HKCU\Software\Korvalis-Thumbrix'
"$run" reg add "$key" /v Folder /t REG_SZ /d "$(windows_path "$thumbnails")" /f >/dev/null
"$run" reg add "$key" /v Size /t REG_SZ /d 80x80 /f >/dev/null

# The host's command line: the job's output folder and its output files.
"$run" "$build/win64/bin/Thumbrix.exe" "/FOLDER=$(windows_path "$root/samples")" "/FILES=page.png"

echo "$thumbnails/page.jpg"
