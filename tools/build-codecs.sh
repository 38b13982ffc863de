#!/usr/bin/env bash
# build-codecs.sh [TRIPLE...]
# Builds the picture codec libraries the Windows programs link statically, from
# Debian's source packages, with the MinGW-w64 compilers, into
#   build/codecs/<triple>/{include,lib}       (x86_64-w64-mingw32, i686-w64-mingw32)
#   build/codecs/<triple>/share/licenses/<package>/   (each package's licence files)
#   build/codecs/<triple>/THIRD-PARTY-NOTICES.txt     (all of them, shipped with the program)
# Cached: each library's stamp in build/codecs/<triple>/stamps records what
# was built (the Debian source version, the compiler, and a hash of the
# library's build function and the flags); a library is built again when
# any of them changes or the stamp is missing.
#
# Each library is a build_<library> function and a line in `libraries`;
# `licences` lists what the notices ship.
set -euo pipefail
# A failure inside $(...) (a source that cannot be fetched) ends the build too.
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
codecs=${THUMBRIX_BUILD_DIR:-$root/build}/codecs
triples=(${@:-x86_64-w64-mingw32 i686-w64-mingw32})
jobs=2
# Debian's source package, the library's name and its licence files, in the notices' order.
licences=(
    "zlib zlib LICENSE"
    "libspng libspng LICENSE"
    "libjpeg-turbo libjpeg-turbo LICENSE.md README.ijg"
    "tiff libtiff LICENSE.md"
    "giflib giflib COPYING header:openbsd-reallocarray.c"
    "mingw-w64 MinGW-w64 run-time and winpthreads"
    "gcc-mingw-w64 GCC run-time libraries (libgcc, libstdc++)"
)
# libjpeg-turbo's README.ijg asks a program's documentation for this sentence.
notices_statements() {
    echo "This software is based in part on the work of the Independent JPEG Group."
}
optimise=(-O2 -DNDEBUG)
cache=$codecs
notices_title="Thumbrix contains the following libraries, built from Debian's source packages, and the run-time of the compiler that built it."
. "$root/tools/debian-build-lib.sh"
# Built in this order: library (its build_<library> function), Debian source package.
libraries=(
    "zlib zlib"
    "png libspng"
    "gif giflib"
    "jpeg libjpeg-turbo"
    "tiff tiff"
)

# What a library's stamp records: LIBRARY's source version, the compiler,
# and a hash of its recipe (its build function, the helpers and the flags).
stamp_text() {
    local library=$1 package=$2 src
    src=$(source_dir "$package")
    printf 'source %s %s\n' "$package" "$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)"
    printf 'compiler %s %s\n' "$cc" "$("$cc" -dumpfullversion)"
    printf 'recipe %s\n' "$({ declare -f "build_$library" archive cmake_build; declare -p optimise;
        cat "$root/cmake/toolchain-mingw-$arch.cmake" "$root/cmake/mingw-common.cmake"; } | sha256sum | cut -c1-16)"
}

build_zlib() {
    local src
    src=$(source_dir zlib)
    archive z "$src" "$prefix" "$work/zlib" -- $(cd "$src" && ls -- *.c)
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

# The PNG decoder: libspng, one file over zlib. Its filters use SSE2 without
# asking the processor, so the 32-bit build says so (as MSVC's default does).
build_png() {
    local src sse2=()
    src=$(source_dir libspng)
    [ "$arch" != i686 ] || sse2=(-msse2)
    archive spng "$src" "$prefix" "$work/spng" -DSPNG_STATIC "${sse2[@]}" -I"$prefix/include" -- spng/spng.c
    cp "$src/spng/spng.h" "$prefix/include/"
}

# giflib comes with a plain Makefile: its library's sources, compiled here.
build_gif() {
    local src sources
    src=$(source_dir giflib)
    sources=$(make -s -C "$src" -f Makefile -f - print-sources <<<$'print-sources:\n\t@echo $(SOURCES)')
    archive gif "$src" "$prefix" "$work/gif" -std=gnu99 -Wall -- $sources
    cp "$src/gif_lib.h" "$prefix/include/"
}

# The library's build string (in its error and version texts) is the date of
# its Debian version, not the day it was built: a build on another day gives
# the same bytes.
build_jpeg() {
    local src day
    src=$(source_dir libjpeg-turbo)
    day=$(date -u -d "@$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)" +%Y%m%d)
    cmake_build "$src" "$work/jpeg" -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
        -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm -DBUILD="$day"
    # Only the library: the tools and tests are not needed here.
    cmake --build "$work/jpeg" --target jpeg-static -j "$jobs" >>"$work/jpeg.log" 2>&1 ||
        { cat "$work/jpeg.log" >&2; return 1; }
    cp "$work/jpeg/libjpeg.a" "$prefix/lib/"
    cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$work/jpeg/jconfig.h" "$prefix/include/"
}

# libtiff with the codecs that printers, scanners and fax software write:
# none, PackBits, LZW, CCITT G3/G4, Deflate (our zlib), JPEG and old-style
# JPEG (our libjpeg-turbo), both built before it.
build_tiff() {
    local src
    src=$(source_dir tiff)
    cmake_build "$src" "$work/tiff" -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
        -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF \
        -Dccitt=ON -Dpackbits=ON -Dlzw=ON -Dthunder=OFF -Dnext=OFF -Dlogluv=OFF -Dmdi=OFF \
        -Dzlib=ON -Dlibdeflate=OFF -Dpixarlog=OFF -Djpeg=ON -Dold-jpeg=ON -Djpeg12=OFF -Djbig=OFF \
        -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF \
        -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DJPEG_INCLUDE_DIR="$prefix/include" -DJPEG_LIBRARY="$prefix/lib/libjpeg.a"
    grep -q '^#define JPEG_SUPPORT' "$work/tiff/libtiff/tiffconf.h" &&
        grep -q '^#define OJPEG_SUPPORT' "$work/tiff/libtiff/tiffconf.h" &&
        grep -q '^#define ZIP_SUPPORT' "$work/tiff/libtiff/tiffconf.h" ||
        { echo "libtiff: JPEG, old JPEG or Deflate left out" >&2; cat "$work/tiff.log" >&2; return 1; }
    { cmake --build "$work/tiff" -j "$jobs" && cmake --install "$work/tiff"; } >>"$work/tiff.log" 2>&1 ||
        { cat "$work/tiff.log" >&2; return 1; }
}

# The compiler's own run-time is linked statically into every program too: the
# MinGW-w64 start-up code, C library glue and winpthreads (Debian's source
# package mingw-w64; its copyright file names every holder and licence), and
# GCC's libgcc and libstdc++ (under the GPL with the GCC Runtime Library
# Exception, which lets the program be passed on under its own terms). Their
# terms come from the installed packages, with their Debian versions.
keep_toolchain_licence() {
    local package=$1 to=$prefix/share/licenses/$1 binary upstream name
    case $package in
    mingw-w64) binary=mingw-w64-${arch/_/-}-dev name="MinGW-w64 run-time and winpthreads" ;;
    gcc-mingw-w64) binary=gcc-mingw-w64-${arch/_/-}-posix-runtime name="GCC run-time libraries (libgcc, libstdc++)" ;;
    esac
    rm -rf "$to"
    mkdir -p "$to"
    local version
    version=$(dpkg-query -W -f='${source:Version}' "$binary")
    upstream=$(dpkg-query -W -f='${Version}' "$binary")
    upstream=${upstream%%-*}
    case $package in
    mingw-w64)
        cp "/usr/share/doc/$binary/copyright" "$to/copyright" ;;
    gcc-mingw-w64)
        {
            echo "libgcc and libstdc++ are Copyright (C) Free Software Foundation, Inc., under the"
            echo "GNU General Public License, version 3 or later, with version 3.1 of the GCC"
            echo "Runtime Library Exception:"
            echo
            sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,/^requirements of the license of GCC\.$/p' "/usr/share/doc/$binary/copyright"
        } >"$to/exception" ;;
    esac
    printf '%s %s\n%s\n\n' "$name" "$upstream" "$version" >"$to/ABOUT"
}

for triple in "${triples[@]}"; do
    arch=${triple%%-*}
    cc=$triple-gcc-posix
    prefix=$codecs/$triple
    work=$codecs/work/$triple
    mkdir -p "$prefix/include" "$prefix/lib" "$prefix/stamps" "$work"
    for entry in "${libraries[@]}"; do
        read -r library package <<<"$entry"
        build_stamped codecs "$library" "$package"
    done
    for entry in "${licences[@]}"; do
        read -r -a fields <<<"$entry"
        case ${fields[0]} in
        mingw-w64|gcc-mingw-w64) keep_toolchain_licence "${fields[0]}" ;;
        *) keep_licences "${fields[@]}" ;;
        esac
    done
    write_notices
done
