#!/usr/bin/env bash
# Builds both programs in release form and writes what a user takes:
#   build/dist/Thumbrix-<version>-win32.zip   the program the printer host loads
#   build/dist/Thumbrix-<version>-win64.zip
#   build/dist/Thumbrix-<version>-source.zip  the complete source: this
#       commit's files and the Debian source packages of the libraries built
#       in, which the GNU AGPL asks to be offered beside a program with
#       document support
#   build/dist/SHA256SUMS                     (sha256sum -c SHA256SUMS)
# Each zip holds the folder Thumbrix-<version>-<width> with the stripped
# Thumbrix.exe, LICENSE.txt, THIRD-PARTY-NOTICES.txt and README.txt. The
# version is the project's (CMakeLists.txt), as in the version resource. Two
# runs on one commit give the same bytes: the zips' time is the commit's.
#
# THUMBRIX_DOCUMENTS=OFF builds without document support, so that only the
# project's own licence and the picture libraries' permissive ones apply (see
# the README's Licence). THUMBRIX_BUILD_DIR and THUMBRIX_DIST_DIR move the
# build and the packages; the release builds are build/release/<width>.
# THUMBRIX_JOBS: compilers run at once (2).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${THUMBRIX_BUILD_DIR:-$root/build}
dist=${THUMBRIX_DIST_DIR:-$build/dist}
documents=${THUMBRIX_DOCUMENTS:-ON}
version=$(sed -n 's/^project(Thumbrix VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "no project version in CMakeLists.txt" >&2; exit 1; }
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)}

"$root/tools/setup.sh" python3
"$root/tools/build-codecs.sh"
[ "$documents" = OFF ] || "$root/tools/build-documents.sh"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$dist"
zips=()
for width in win32 win64; do
    case $width in
    win32) triple=i686-w64-mingw32 toolchain=toolchain-mingw-i686.cmake ;;
    win64) triple=x86_64-w64-mingw32 toolchain=toolchain-mingw-x86_64.cmake ;;
    esac
    dir=$build/release/$width
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" \
        -DTHUMBRIX_CODECS_DIR="$build/codecs/$triple" \
        -DTHUMBRIX_DOCUMENTS_DIR="$build/documents/$triple" \
        -DTHUMBRIX_DOCUMENTS="$documents" >/dev/null
    cmake --build "$dir" --target Thumbrix --parallel "${THUMBRIX_JOBS:-2}"

    name=Thumbrix-$version-$width
    folder=$stage/$name
    mkdir -p "$folder"
    # strip writes the time into the header unless SOURCE_DATE_EPOCH names one.
    SOURCE_DATE_EPOCH=$epoch "$triple-strip" -o "$folder/Thumbrix.exe" "$dir/bin/Thumbrix.exe"
    cp "$root/LICENSE" "$folder/LICENSE.txt"
    cp "$dir/bin/THIRD-PARTY-NOTICES.txt" "$folder/"
    sed -e "s/@VERSION@/$version/g" -e "s/@WIDTH@/$width/g" "$root/packaging/README.txt" >"$folder/README.txt"
    rm -f "$dist/$name.zip"
    python3 "$root/packaging/make-zip.py" "$dist/$name.zip" "$folder" "$epoch"
    zips+=("$name.zip")
done
# The source of the same commit, with the libraries' Debian sources as the
# build fetched them.
name=Thumbrix-$version-source
folder=$stage/$name
mkdir -p "$folder/debian-sources"
git -C "$root" archive --format=tar HEAD | tar -x -C "$folder"
sources=(codecs)
[ "$documents" = OFF ] || sources+=(documents)
for from in "${sources[@]}"; do
    # A security update gathered from the pool may come without its .dsc.
    find "$build/$from/src" -maxdepth 1 -type f \( -name '*.dsc' -o -name '*.orig.tar.*' \
        -o -name '*.orig-*.tar.*' -o -name '*.debian.tar.*' \) -exec cp -t "$folder/debian-sources/" {} +
done
rm -f "$dist/$name.zip"
python3 "$root/packaging/make-zip.py" "$dist/$name.zip" "$folder" "$epoch"
zips+=("$name.zip")

(cd "$dist" && sha256sum "${zips[@]}" >SHA256SUMS)
for zip in "${zips[@]}"; do echo "$dist/$zip"; done
