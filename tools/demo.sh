#!/usr/bin/env bash
# Makes a thumbnail of the bundled sample page the way the printer host
# does after a print job: builds the 64-bit program, sets the thumbnail
# settings (folder and "80x80") in a fresh Wine prefix, runs Thumbrix.exe on
# samples/page.png and prints where the JPEG is.
#
# It installs and builds only what that takes: the 64-bit compiler and
# Wine's 64-bit loader (not the test tools, the 32-bit compiler or the 32-bit
# Wine), the picture codecs for 64 bits and the program alone, in
# build/demo-win64. The sample page is a picture, so the program is built
# without document support unless THUMBRIX_DEMO_DOCUMENTS=ON (which builds
# MuPDF and its libraries too, some minutes more).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${THUMBRIX_BUILD_DIR:-$root/build}
documents=${THUMBRIX_DEMO_DOCUMENTS:-OFF}
triple=x86_64-w64-mingw32
started=$SECONDS

# What the 64-bit build and one run under Wine need (tools/setup.sh installs
# these and the test tools).
packages=(cmake ninja-build g++-mingw-w64-x86-64-posix dpkg-dev nasm wine64)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

"$root/tools/build-codecs.sh" "$triple"
options=(-DTHUMBRIX_DOCUMENTS="$documents")
if [ "$documents" != OFF ]; then
    "$root/tools/build-documents.sh" "$triple"
    options+=(-DTHUMBRIX_DOCUMENTS_DIR="$build/documents/$triple")
fi
cmake -S "$root" -B "$build/demo-win64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" \
    -DTHUMBRIX_CODECS_DIR="$build/codecs/$triple" "${options[@]}" >/dev/null
cmake --build "$build/demo-win64" --target Thumbrix >/dev/null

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
"$run" "$build/demo-win64/bin/Thumbrix.exe" "/FOLDER=$(windows_path "$root/samples")" "/FILES=page.png"

[ -s "$thumbnails/page.jpg" ] || { echo "demo.sh: no thumbnail was made" >&2; exit 1; }
echo "demo.sh: done in $((SECONDS - started)) s (document support $documents)" >&2
echo "$thumbnails/page.jpg"
