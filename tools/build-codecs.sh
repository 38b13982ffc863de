#!/usr/bin/env bash
# build-codecs.sh [TRIPLE...]
# Builds the picture codec libraries the Windows programs link statically, from
# Debian's source packages, with the MinGW-w64 compilers, into
#   build/codecs/<triple>/{include,lib}       (x86_64-w64-mingw32, i686-w64-mingw32)
#   build/codecs/licenses/<package>/          (each package's licence texts)
# Cached: a library is built again only when its stamp in
# build/codecs/<triple>/stamps is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
codecs=${THUMBRIX_BUILD_DIR:-$root/build}/codecs
triples=(${@:-x86_64-w64-mingw32 i686-w64-mingw32})
jobs=2
optimise=(-O2 -DNDEBUG)

# The unpacked source of Debian's PACKAGE, fetched on first use.
source_dir() {
    local package=$1 stamp=$codecs/src/$1.stamp
    if [ ! -f "$stamp" ] || [ ! -d "$(cat "$stamp")" ]; then
        mkdir -p "$codecs/src"
        "$root/tools/debian-src.sh" "$codecs/src" "$package" >"$stamp.new"
        mv "$stamp.new" "$stamp"
    fi
    cat "$stamp"
}

# Copies the package's licence files (upstream's, then Debian's copyright).
keep_licences() {
    local package=$1 src=$2
    shift 2
    local to=$codecs/licenses/$package
    rm -rf "$to"
    mkdir -p "$to"
    local file
    for file in "$@" debian/copyright; do
        cp "$src/$file" "$to/$(basename "$file")"
    done
    basename "$src" | sed "s/^$package-//" >"$to/VERSION"
}

# Compiles C FILES... of SRC into PREFIX/lib/libNAME.a.
archive() {
    local name=$1 src=$2 prefix=$3 work=$4
    shift 4
    local cflags=() files=()
    while (($#)) && [ "$1" != -- ]; do cflags+=("$1"); shift; done
    shift
    files=("$@")
    rm -rf "$work" "$work.log"
    mkdir -p "$work" "$prefix/lib"
    local file objects=() pids=() pid failed=0
    for file in "${files[@]}"; do
        objects+=("$work/$(basename "${file%.c}").o")
        "$cc" "${optimise[@]}" "${cflags[@]}" -c "$src/$file" -o "${objects[-1]}" 2>>"$work.log" &
        pids+=($!)
        if ((${#pids[@]} >= jobs)); then wait "${pids[0]}" || failed=1; pids=("${pids[@]:1}"); fi
    done
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    ((!failed)) || { tail -40 "$work.log" >&2; return 1; }
    rm -f "$prefix/lib/lib$name.a"
    "$triple-ar" rcs "$prefix/lib/lib$name.a" "${objects[@]}"
}

cmake_build() {  # SRC WORK [cmake options...]: configures and builds in WORK
    local src=$1 work=$2
    shift 2
    rm -rf "$work"
    cmake -S "$src" -B "$work" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-$arch.cmake" "$@" >"$work.log" 2>&1 ||
        { cat "$work.log" >&2; return 1; }
}

build_zlib() {
    local src
    src=$(source_dir zlib)
    keep_licences zlib "$src" LICENSE
    archive z "$src" "$prefix" "$work/zlib" -- $(cd "$src" && ls -- *.c)
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

# The PNG decoder: libspng, one file over zlib. Its filters use SSE2 without
# asking the processor, so the 32-bit build says so (as MSVC's default does).
build_png() {
    local src sse2=()
    src=$(source_dir libspng)
    keep_licences libspng "$src" LICENSE
    [ "$arch" != i686 ] || sse2=(-msse2)
    archive spng "$src" "$prefix" "$work/spng" -DSPNG_STATIC "${sse2[@]}" -I"$prefix/include" -- spng/spng.c
    cp "$src/spng/spng.h" "$prefix/include/"
}

# giflib comes with a plain Makefile: its library's sources, compiled here.
build_gif() {
    local src sources
    src=$(source_dir giflib)
    keep_licences giflib "$src" COPYING
    sources=$(make -s -C "$src" -f Makefile -f - print-sources <<<$'print-sources:\n\t@echo $(SOURCES)')
    archive gif "$src" "$prefix" "$work/gif" -std=gnu99 -Wall -- $sources
    cp "$src/gif_lib.h" "$prefix/include/"
}

build_jpeg() {
    local src
    src=$(source_dir libjpeg-turbo)
    keep_licences libjpeg-turbo "$src" LICENSE.md README.ijg
    cmake_build "$src" "$work/jpeg" -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
        -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
    # Only the library: the tools and tests are not needed here.
    cmake --build "$work/jpeg" --target jpeg-static -j "$jobs" >>"$work/jpeg.log" 2>&1 ||
        { cat "$work/jpeg.log" >&2; return 1; }
    cp "$work/jpeg/libjpeg.a" "$prefix/lib/"
    cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$work/jpeg/jconfig.h" "$prefix/include/"
}

# libtiff with its built-in codecs only: none, PackBits, LZW, CCITT G3/G4.
build_tiff() {
    local src
    src=$(source_dir tiff)
    keep_licences tiff "$src" LICENSE.md
    cmake_build "$src" "$work/tiff" -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
        -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF \
        -Dccitt=ON -Dpackbits=ON -Dlzw=ON -Dthunder=OFF -Dnext=OFF -Dlogluv=OFF -Dmdi=OFF \
        -Dzlib=OFF -Dlibdeflate=OFF -Dpixarlog=OFF -Djpeg=OFF -Dold-jpeg=OFF -Djbig=OFF \
        -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF
    { cmake --build "$work/tiff" -j "$jobs" && cmake --install "$work/tiff"; } >>"$work/tiff.log" 2>&1 ||
        { cat "$work/tiff.log" >&2; return 1; }
}

for triple in "${triples[@]}"; do
    arch=${triple%%-*}
    cc=$triple-gcc-posix
    prefix=$codecs/$triple
    work=$codecs/work/$triple
    mkdir -p "$prefix/include" "$prefix/lib" "$prefix/stamps" "$work"
    for library in zlib png gif jpeg tiff; do
        stamp=$prefix/stamps/$library
        [ -f "$stamp" ] && continue
        started=$SECONDS
        "build_$library"
        touch "$stamp"
        echo "codecs: $library for $triple built in $((SECONDS - started)) s"
    done
done
