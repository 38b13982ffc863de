#!/usr/bin/env bash
# package-twice.sh DIST_DIR
# Runs tools/package.sh twice, the programs linked anew for the second run:
# both runs must give the same bytes, and the list of sums must match.
# The packages stay in DIST_DIR for the tests of what they hold.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$1
build=${THUMBRIX_BUILD_DIR:-$root/build}
rm -rf "$dist" "$dist.first"
THUMBRIX_DIST_DIR=$dist "$root/tools/package.sh"
mv "$dist" "$dist.first"
rm -f "$build"/release/win*/bin/Thumbrix.exe
THUMBRIX_DIST_DIR=$dist "$root/tools/package.sh" >/dev/null
for width in win32 win64; do
    ls "$dist"/Thumbrix-*-$width.zip >/dev/null
done
diff -r "$dist.first" "$dist"
# The source beside them: the project's files and each library's Debian source.
python3 -c 'import sys, zipfile; print(*zipfile.ZipFile(sys.argv[1]).namelist(), sep="\n")' \
    "$dist"/Thumbrix-*-source.zip >"$dist.first/source.list"
for wanted in '/LICENSE$' '/CMakeLists.txt$' '/tools/package.sh$' '/debian-sources/.*\.dsc$'; do
    grep -q "$wanted" "$dist.first/source.list" || { echo "the source zip lacks $wanted" >&2; exit 1; }
done
(cd "$dist" && sha256sum --quiet -c SHA256SUMS)
rm -rf "$dist.first"
echo "both runs gave the same packages"
