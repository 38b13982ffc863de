#!/usr/bin/env bash
# Builds both programs in release form and writes what a user takes:
#   build/dist/Thumbrix-<version>-win32.zip   the program the printer host loads
#   build/dist/Thumbrix-<version>-win64.zip
#   build/dist/Thumbrix-<version>-source.zip  the complete source: the
#       commit's files, the Debian source packages of the libraries built in
#       and RELEASE (commit, time stamp, document support), from which this
#       script, run in the unpacked folder, builds the same program zips
#       again without git and without the network
#   build/dist/SHA256SUMS                     (sha256sum -c SHA256SUMS)
# Each program zip holds the folder Thumbrix-<version>-<width> with the
# stripped Thumbrix.exe, README.txt (naming the commit), LICENSE.txt (the
# licence of the program as shipped: the GNU AGPL with document support, MIT
# without), LICENSE-MIT.txt (Thumbrix's own code, with document support) and
# THIRD-PARTY-NOTICES.txt. The version is the project's (CMakeLists.txt), as in
# the version resource; docs/releasing.md tells how to release.
#
# In a repository, only a clean tree is packaged (what is built is what the
# source zip holds); THUMBRIX_PACKAGE_DIRTY=1 packages a changed tree anyway,
# its changed files in the source zip and the commit named "<id>-dirty".
# The time stamp is the commit's unless SOURCE_DATE_EPOCH names another.
#
# THUMBRIX_DOCUMENTS=OFF builds without document support (then no AGPL). In
# the unpacked source zip, RELEASE decides both. THUMBRIX_BUILD_DIR and
# THUMBRIX_DIST_DIR move the build and the packages; the release builds are
# build/release/<width>. THUMBRIX_JOBS: compilers run at once (2).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${THUMBRIX_BUILD_DIR:-$root/build}
dist=${THUMBRIX_DIST_DIR:-$build/dist}
version=$(sed -n 's/^project(Thumbrix VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "no project version in CMakeLists.txt" >&2; exit 1; }
fail() { echo "package.sh: $*" >&2; exit 1; }

if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
    # The files of the commit as they are in the tree (the same, when it is clean).
    changes=$(git -C "$root" status --porcelain)
    commit=$(git -C "$root" rev-parse HEAD)
    if [ -n "$changes" ]; then
        [ "${THUMBRIX_PACKAGE_DIRTY:-0}" = 1 ] ||
            fail "the tree differs from commit $commit; commit or stash first (THUMBRIX_PACKAGE_DIRTY=1 packages it anyway):"$'\n'"$changes"
        commit=$commit-dirty
    fi
    epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
    documents=${THUMBRIX_DOCUMENTS:-ON}
    from_release=0
elif [ -f "$root/RELEASE" ]; then
    # The unpacked source zip: what it records, and its Debian sources only.
    commit=$(sed -n 's/^commit=//p' "$root/RELEASE")
    epoch=$(sed -n 's/^epoch=//p' "$root/RELEASE")
    documents=$(sed -n 's/^documents=//p' "$root/RELEASE")
    [ -n "$commit" ] && [ -n "$epoch" ] && [ -n "$documents" ] || fail "$root/RELEASE lacks commit, epoch or documents"
    export THUMBRIX_DEBIAN_SOURCES=$root/debian-sources THUMBRIX_OFFLINE=1
    from_release=1
else
    fail "$root is neither a git repository nor an unpacked source zip (no RELEASE)"
fi
echo "package.sh: Thumbrix $version, commit $commit, time stamp $epoch ($(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC')), document support $documents" >&2

"$root/tools/setup.sh" python3 unzip
# The libraries' builds carry no date: whatever day they are built on, and
# whatever SOURCE_DATE_EPOCH says, they give the same bytes.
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
    cp "$dir/bin/THIRD-PARTY-NOTICES.txt" "$folder/"
    if [ "$documents" = OFF ]; then
        cp "$root/LICENSE" "$folder/LICENSE.txt"
        drop=documents
    else
        # The GNU AGPL, as MuPDF ships it, is the licence of the program as a whole.
        cp "$build/documents/$triple/share/licenses/mupdf/COPYING" "$folder/LICENSE.txt"
        cp "$root/LICENSE" "$folder/LICENSE-MIT.txt"
        drop=no-documents
    fi
    # README.txt: the blocks for the other kind of build left out.
    sed -e "/^@IF-$drop@$/,/^@END@$/d" -e '/^@IF-[a-z-]*@$/d' -e '/^@END@$/d' \
        -e "s/@VERSION@/$version/g" -e "s/@WIDTH@/$width/g" -e "s/@COMMIT@/$commit/g" \
        -e "s/@DATE@/$(date -u -d "@$epoch" +%Y-%m-%d)/g" \
        -e "s/@PROGRAM_FILES@/$([ $width = win32 ] && echo 'Program Files (x86)' || echo 'Program Files')/g" \
        "$root/packaging/README.txt" >"$folder/README.txt"
    rm -f "$dist/$name.zip"
    python3 "$root/packaging/make-zip.py" --windows-text "$dist/$name.zip" "$folder" "$epoch"
    zips+=("$name.zip")
done

if ((!from_release)); then
    # The source of the same tree, with the libraries' Debian sources as the
    # build took them: each .dsc and the files it lists.
    name=Thumbrix-$version-source
    folder=$stage/$name
    mkdir -p "$folder/debian-sources"
    # (A file deleted in a dirty tree is left out, as it was not built.)
    git -C "$root" ls-files -z | while IFS= read -r -d '' file; do
        [ ! -e "$root/$file" ] || printf '%s\0' "$file"
    done | tar -C "$root" --null -T - -cf - | tar -x -C "$folder"
    sources=(codecs)
    [ "$documents" = OFF ] || sources+=(documents)
    for from in "${sources[@]}"; do
        for stamp in "$build/$from/src"/*.stamp; do
            package=$(basename "$stamp" .stamp)
            dsc=$(ls "$build/$from/src/${package}"_*.dsc)
            cp "$dsc" "$folder/debian-sources/"
            awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $3 }' "$dsc" |
                while read -r file; do cp "$build/$from/src/$file" "$folder/debian-sources/"; done
            [ ! -f "$build/$from/src/$package.newer" ] || cp "$build/$from/src/$package.newer" "$folder/debian-sources/"
        done
    done
    printf '%s\n' "# Read by tools/package.sh in the unpacked source: the release it rebuilds." \
        "commit=$commit" "epoch=$epoch" "documents=$documents" >"$folder/RELEASE"
    rm -f "$dist/$name.zip"
    python3 "$root/packaging/make-zip.py" "$dist/$name.zip" "$folder" "$epoch"
    zips+=("$name.zip")
fi

(cd "$dist" && sha256sum "${zips[@]}" >SHA256SUMS)
for zip in "${zips[@]}"; do echo "$dist/$zip"; done
