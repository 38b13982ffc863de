#!/usr/bin/env bash
# package-twice.sh DIST_DIR
# Runs tools/package.sh twice, the programs linked anew for the second run:
# both runs must give the same bytes, and the list of sums must match. Then
# the source zip: what a rebuild from it needs (see rebuild-offline.sh), and
# a copy of the repository with a changed file, which package.sh must refuse.
# The packages stay in DIST_DIR for the tests of what they hold.
# (THUMBRIX_PACKAGE_DIRTY=1 comes from the test run, so that a working tree
# with changes can run it; the packages then name the commit "<id>-dirty".)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$1
build=${THUMBRIX_BUILD_DIR:-$root/build}
fail() {
    echo "$*" >&2
    exit 1
}
rm -rf "$dist" "$dist.first"
THUMBRIX_DIST_DIR=$dist "$root/tools/package.sh"
mv "$dist" "$dist.first"
rm -f "$build"/release/win*/bin/Thumbrix.exe
THUMBRIX_DIST_DIR=$dist "$root/tools/package.sh" >/dev/null
for width in win32 win64; do
    ls "$dist"/Thumbrix-*-$width.zip >/dev/null
done
diff -r "$dist.first" "$dist"
rm -rf "$dist.first"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS)

# The source: the project's files as they are (run bits, Unix line ends), what
# the release was made from, and each library's Debian source package whole:
# its .dsc and every file the .dsc lists.
python3 - "$dist"/Thumbrix-*-source.zip "$root" <<'EOF' || fail "the source zip falls short"
import re, subprocess, sys, zipfile
archive, root = zipfile.ZipFile(sys.argv[1]), sys.argv[2]
top = archive.namelist()[0].split("/")[0]
entries = {info.filename[len(top) + 1:]: info for info in archive.infolist()}
def fail(text):
    sys.exit(f"{sys.argv[1]}: {text}")
tracked = subprocess.run(["git", "-C", root, "ls-files", "-s"], capture_output=True, text=True, check=True).stdout
for line in tracked.splitlines():
    mode, _, _, path = line.split(None, 3)
    if path not in entries:
        fail(f"lacks {path}")
    zipped = entries[path].external_attr >> 16 & 0o777
    if zipped != int(mode[-3:], 8):
        fail(f"{path} is {oct(zipped)}, in git {mode}")
    if path.endswith((".txt", ".sh", ".cpp")) and b"\r\n" in archive.read(entries[path]):
        fail(f"{path} got Windows line ends")
release = dict(line.split("=", 1) for line in archive.read(entries["RELEASE"]).decode().splitlines()
               if not line.startswith("#"))
head = subprocess.run(["git", "-C", root, "rev-parse", "HEAD"], capture_output=True, text=True, check=True).stdout.strip()
if release["commit"] not in (head, head + "-dirty") or not release["epoch"].isdigit() or release["documents"] != "ON":
    fail(f"RELEASE records {release}")
sources = {name[len("debian-sources/"):] for name in entries if name.startswith("debian-sources/")}
packages = {"zlib", "libspng", "libjpeg-turbo", "tiff", "giflib", "mupdf", "freetype", "jbig2dec", "openjpeg2"}
for package in packages:
    dscs = [name for name in sources if re.fullmatch(re.escape(package) + r"_[^_/]+\.dsc", name)]
    if len(dscs) != 1:
        fail(f"has {len(dscs)} .dsc of {package}")
    listed = re.search(r"^Checksums-Sha256:\n((?: .*\n)+)", archive.read(entries["debian-sources/" + dscs[0]]).decode(), re.M)
    for line in listed.group(1).splitlines():
        if line.split()[2] not in sources:
            fail(f"lacks {line.split()[2]}, which {dscs[0]} lists")
EOF

# A tree that differs from its commit is not packaged: a copy of the
# repository with one changed file, refused before anything is built.
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
git clone -q --shared "$root" "$copy/repo"
echo "changed" >>"$copy/repo/packaging/README.txt"
if (cd "$copy" && env -u THUMBRIX_PACKAGE_DIRTY THUMBRIX_BUILD_DIR="$copy/build" repo/tools/package.sh) >"$copy/log" 2>&1; then
    fail "package.sh packaged a changed tree"
fi
grep -q "the tree differs from commit" "$copy/log" || { cat "$copy/log" >&2; fail "package.sh failed otherwise on a changed tree"; }
[ ! -e "$copy/build" ] || fail "package.sh built before refusing a changed tree"
echo "both runs gave the same packages; a changed tree is refused"
