#!/usr/bin/env bash
# rebuild-offline.sh DIST_DIR
# Does what a distributor does with the release in DIST_DIR: unpacks the
# source zip into a folder outside the repository, runs the one command
# docs/releasing.md gives there, without the network and on another day, and
# compares the program zips it makes with the release's, byte for byte.
#
# Without the network: apt and every fetch of ours go through a proxy that
# is not there (http_proxy and https_proxy pointing at a closed port) and
# THUMBRIX_OFFLINE=1 makes our fetch script refuse outright. Another day:
# SOURCE_DATE_EPOCH 400 days after the release's time stamp, which is the
# day that CMake's TIMESTAMP (libjpeg-turbo's build string) and GCC's
# __DATE__ and __TIME__ take for today when it is set, while the zips keep the
# time stamp that RELEASE records; every library is built anew from the
# shipped Debian sources, so a build date anywhere in them would show as other
# bytes. (faketime would move the whole clock, but dpkg-source then fails to
# set the times of what it unpacks.) It builds every library for both
# widths: about 12 minutes of CPU (51 minutes on a shared 2-core machine
# under a load average of 13 to 20).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$(cd "$1" && pwd)
"$root/tools/setup.sh" unzip
source_zip=$(ls "$dist"/Thumbrix-*-source.zip)
name=$(basename "$source_zip" .zip)
work=$(mktemp -d "${TMPDIR:-/tmp}/thumbrix-rebuild.XXXXXX")
trap 'rm -rf "$work"' EXIT
case $work in "$root"/*) echo "$work lies inside the repository" >&2; exit 1 ;; esac
fail() {
    echo "rebuild from $name: $*" >&2
    exit 1
}

(cd "$work" && unzip -q "$source_zip")
tree=$work/$name
[ ! -e "$tree/.git" ] || fail "the source zip holds .git"
# What the zip must keep for the command to run: run bits and Unix line ends.
[ -x "$tree/tools/package.sh" ] && [ -x "$tree/tools/delay-import-lib.sh" ] || fail "the scripts lost their run bit"
! grep -q $'\r' "$tree/CMakeLists.txt" "$tree/tools/package.sh" || fail "source files got Windows line ends"

epoch=$(sed -n 's/^epoch=//p' "$tree/RELEASE")
[ -n "$epoch" ] || fail "RELEASE records no time stamp"
started=$SECONDS
(
    cd "$tree"
    env -u THUMBRIX_BUILD_DIR -u THUMBRIX_DIST_DIR -u THUMBRIX_DOCUMENTS -u THUMBRIX_PACKAGE_DIRTY \
        http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 ftp_proxy=http://127.0.0.1:9 \
        no_proxy= THUMBRIX_OFFLINE=1 SOURCE_DATE_EPOCH=$((epoch + 400 * 86400)) \
        tools/package.sh
) >"$work/rebuild.log" 2>&1 || { tail -40 "$work/rebuild.log" >&2; fail "tools/package.sh failed"; }
echo "rebuilt in $((SECONDS - started)) s"
# It really built the libraries (nothing came from a cache), and fetched nothing.
for library in zlib png gif jpeg tiff; do
    grep -q "^codecs: $library for x86_64-w64-mingw32 built in" "$work/rebuild.log" || fail "$library was not built"
done
! grep -qi 'apt-get\|download' "$work/rebuild.log" || fail "the rebuild went to the network"

for zip in "$dist"/Thumbrix-*-win32.zip "$dist"/Thumbrix-*-win64.zip; do
    cmp "$zip" "$tree/build/dist/$(basename "$zip")" || fail "$(basename "$zip") differs from the release's"
    grep -F "  $(basename "$zip")" "$dist/SHA256SUMS" >"$work/sum"
    (cd "$tree/build/dist" && sha256sum --quiet -c "$work/sum") || fail "$(basename "$zip") has another sum"
done
echo "$name rebuilt the release's program zips byte for byte, offline, 400 days later"
