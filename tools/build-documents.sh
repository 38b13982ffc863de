#!/usr/bin/env bash
# build-documents.sh [TRIPLE...]
# THUMBRIX_MUPDF_SUITE=SUITE build-documents.sh [TRIPLE...]
# Builds MuPDF (PDF, XPS and SVG only) and the libraries it needs beside the
# picture codecs (FreeType, jbig2dec, OpenJPEG) from Debian's source packages,
# with the MinGW-w64 compilers, into
#   build/documents/<triple>/{include,lib}
#   build/documents/<triple>/THIRD-PARTY-NOTICES.txt   (their licences)
# MuPDF links the codecs' zlib and libjpeg-turbo (tools/build-codecs.sh first).
# Cached: each library's stamp in build/documents/<triple>/stamps records what
# was built (the Debian source version, the compiler, and a hash of the
# library's build function, the helpers, the flags and the patches); a library
# is built again when any of them changes or the stamp is missing.
# Which version of each: the newest whose files can be had (tools/debian-src.sh),
# said in the build log and the notices when the archive lists a newer one.
# MuPDF is pinned (mupdf_pin below): it is the library whose drawing the
# thumbnails show and whose source we patch, so a new version is taken on
# purpose, after its drawing and the patches were checked, never because the
# archive moved. A Debian version other than the pin stops the build.
# With THUMBRIX_MUPDF_SUITE (e.g. trixie), a trial: MuPDF from that Debian
# suite instead, unpinned, into build/documents-SUITE (the other libraries
# as the shipped build has them), for building the program against a newer
# MuPDF (configure with THUMBRIX_DOCUMENTS_DIR there). A patch that does not
# apply to it is left out, and said so.
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
build=${THUMBRIX_BUILD_DIR:-$root/build}
cache=$build/documents
trial_suite=${THUMBRIX_MUPDF_SUITE:-}
triples=(${@:-x86_64-w64-mingw32 i686-w64-mingw32})
jobs=2
optimise=(-O2 -DNDEBUG)
# Debian 12's MuPDF with its security updates. The code calls only MuPDF's
# public functions; it was also built against Debian 13's 1.25.1 (see
# docs/documents.md).
mupdf_pin=1.21.1+ds2-1+deb12u1
notices_title="With document support, Thumbrix also contains the following libraries, built from Debian's source packages."
# Debian's source package, the library's name and its licence files, in the notices' order.
licences=(
    "mupdf MuPDF COPYING debian/copyright resources/fonts/urw/OFL.txt"
    "freetype FreeType docs/FTL.TXT"
    "jbig2dec jbig2dec LICENSE COPYING"
    "openjpeg2 OpenJPEG LICENSE header:src/lib/openjp2/ht_dec.c"
)
# The FreeType licence asks for its credit line in the documentation, with
# the year of the version used (its ChangeLog's first entry).
notices_statements() {
    local year
    year=$(head -1 "$(source_dir freetype)/ChangeLog" | cut -c1-4)
    echo "Portions of this software are copyright (c) $year The FreeType Project"
    echo "(www.freetype.org). All rights reserved."
}
. "$root/tools/debian-build-lib.sh"

# MuPDF's document types and features beyond PDF, XPS and SVG, its output
# writers, JavaScript, colour management, spot colours, the CJK character maps
# and every built-in font but the base 14 (which a PDF may name without
# embedding them) are left out.
mupdf_defines=(
    -DFZ_ENABLE_CBZ=0 -DFZ_ENABLE_IMG=0 -DFZ_ENABLE_HTML=0 -DFZ_ENABLE_EPUB=0
    -DFZ_ENABLE_JS=0 -DFZ_ENABLE_ICC=0 -DFZ_ENABLE_SPOT_RENDERING=0
    -DFZ_ENABLE_OCR_OUTPUT=0 -DFZ_ENABLE_DOCX_OUTPUT=0 -DFZ_ENABLE_ODT_OUTPUT=0
    -DNO_CJK -DTOFU -DSHARE_JPEG
    # Only in later versions (and their deskewer's SSE 4.1 code, which the
    # 32-bit build's SSE2 lacks).
    -DFZ_ENABLE_HTML_ENGINE=0 -DFZ_ENABLE_FB2=0 -DFZ_ENABLE_MOBI=0 -DFZ_ENABLE_OFFICE=0 -DFZ_ENABLE_TXT=0
    -DARCH_HAS_SSE=0
)

# What a library's stamp records (as the codecs' do).
stamp_text() {
    local library=$1 package=$2 src
    src=$(source_dir "$package")
    printf 'source %s %s\n' "$package" "$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)"
    printf 'compiler %s %s\n' "$cc" "$("$cc" -dumpfullversion)"
    printf 'recipe %s\n' "$({ declare -f "build_$library" archive; declare -p optimise mupdf_defines;
        cat "$root"/tools/patches/mupdf-*.patch; } | sha256sum | cut -c1-16)"
    [ "$library" != mupdf ] || printf 'pin %s\n' "$mupdf_pin"
}

# FreeType with the modules MuPDF's own build picks (its slim module and option
# lists), and the embedding flags later MuPDF versions read.
build_freetype() {
    local src mupdf
    src=$(source_dir freetype) mupdf=$(source_dir mupdf)
    archive freetype "$src" "$prefix" "$work/freetype" -I"$src/include" -I"$mupdf/scripts/freetype" \
        -DFT_CONFIG_MODULES_H='"slimftmodules.h"' -DFT_CONFIG_OPTIONS_H='"slimftoptions.h"' -DFT2_BUILD_LIBRARY -- \
        src/base/{ftbase,ftbbox,ftbitmap,ftdebug,ftfstype,ftgasp,ftglyph,ftinit,ftstroke,ftsynth,ftsystem,fttype1}.c \
        src/cff/cff.c src/cid/type1cid.c src/psaux/psaux.c src/pshinter/pshinter.c src/psnames/psnames.c \
        src/raster/raster.c src/sfnt/sfnt.c src/smooth/smooth.c src/truetype/truetype.c src/type1/type1.c
    rm -rf "$prefix/include/freetype2"
    mkdir -p "$prefix/include/freetype2"
    cp -r "$src/include/." "$prefix/include/freetype2/"
    cp "$mupdf/scripts/freetype/"*.h "$prefix/include/freetype2/"
}

# jbig2dec allocates through MuPDF. Its private header defines "inline" away,
# which would leave MinGW's headers' inline functions defined in every object.
build_jbig2dec() {
    local src mupdf
    src=$(source_dir jbig2dec) mupdf=$(source_dir mupdf)
    archive jbig2dec "$src" "$prefix" "$work/jbig2dec" -I"$mupdf/include" -DHAVE_STDINT_H -Dinline=__inline__ \
        -DJBIG_EXTERNAL_MEMENTO_H='"mupdf/memento.h"' -- \
        jbig2.c jbig2_arith.c jbig2_arith_iaid.c jbig2_arith_int.c jbig2_generic.c jbig2_halftone.c \
        jbig2_huffman.c jbig2_hufftab.c jbig2_image.c jbig2_mmr.c jbig2_page.c jbig2_refinement.c \
        jbig2_segment.c jbig2_symbol_dict.c jbig2_text.c
    cp "$src/jbig2.h" "$prefix/include/"
}

# OpenJPEG's decoder without its CMake: the two configuration headers CMake
# would write, and no opj_malloc.c (MuPDF gives that family its own allocator).
build_openjpeg() {
    local src version
    src=$(source_dir openjpeg2)
    version=$(basename "$src" | sed 's/^openjpeg2-//')
    local config=$work/openjpeg-config
    rm -rf "$config"
    mkdir -p "$config"
    printf '%s\n' '#define OPJ_HAVE_STDINT_H 1' '#define OPJ_HAVE_INTTYPES_H 1' \
        "#define OPJ_VERSION_MAJOR ${version%%.*}" "#define OPJ_VERSION_MINOR $(cut -d. -f2 <<<"$version")" \
        "#define OPJ_VERSION_BUILD $(cut -d. -f3 <<<"$version")" >"$config/opj_config.h"
    printf '%s\n' '#include "opj_config.h"' "#define OPJ_PACKAGE_VERSION \"$version\"" \
        '#define OPJ_HAVE_INTTYPES_H 1' >"$config/opj_config_private.h"
    archive openjpeg "$src/src/lib/openjp2" "$prefix" "$work/openjpeg" -I"$config" -DOPJ_STATIC \
        -DOPJ_HAVE_STDINT_H -DOPJ_HAVE_INTTYPES_H -DMUTEX_pthread=0 -- \
        bio.c cio.c dwt.c event.c function_list.c ht_dec.c image.c invert.c j2k.c jp2.c mct.c mqc.c \
        openjpeg.c pi.c sparse_array.c t1.c t2.c tcd.c tgt.c thread.c
    cp "$src/src/lib/openjp2/openjpeg.h" "$src/src/lib/openjp2/opj_stdint.h" "$config/opj_config.h" "$prefix/include/"
}

# MuPDF from its source folders (its Makefile would also compile the HTML
# reader), with the base-14 fonts its source package carries as C arrays.
# Without HTML and EPUB nothing parses HTML5 or shapes text: a guard in its XML
# parser leaves the HTML5 parser (Gumbo) out, and the font code, which names
# HarfBuzz's headers but calls nothing in them, gets empty ones. The DOCX
# writer is left out (it needs a library of its own). The SVG reader is
# compiled from a patched copy: it honours the drawing's abort, and takes
# gradient stops by reference and colours from class rules
# (tools/patches/mupdf-svg-*.patch, described in docs/documents.md).
build_mupdf() {
    local src files version fonts stubs=$work/no-harfbuzz patched=$work/mupdf-patched patch trial=()
    # A trial's later MuPDF defines gettimeofday for MSVC only; MinGW has its own.
    [ -z "$trial_suite" ] || trial=(-D_WINRT)
    src=$(source_dir mupdf)
    version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
    [ -n "$trial_suite" ] || [ "$version" = "$mupdf_pin" ] || {
        echo "build-documents.sh: the archive gives MuPDF $version, the build is pinned to $mupdf_pin:" \
            "check its drawing and the patches, then move mupdf_pin" >&2
        return 1
    }
    rm -rf "$patched"
    mkdir -p "$patched/source/fitz"
    cp -r "$src/source/svg" "$patched/source/"
    cp "$src/source/fitz/xml.c" "$patched/source/fitz/"
    for patch in "$root"/tools/patches/mupdf-*.patch; do
        if [ -n "$trial_suite" ] && ! patch -s -p1 --dry-run -d "$patched" <"$patch" >/dev/null 2>&1; then
            echo "build-documents.sh: MuPDF $version: $(basename "$patch") does not apply; left out" >&2
            continue
        fi
        patch -s -p1 -d "$patched" <"$patch"
    done
    mkdir -p "$stubs"
    echo '/* Text shaping is not built in. */' >"$stubs/hb.h"
    echo '/* Text shaping is not built in. */' >"$stubs/hb-ft.h"
    # Later versions' parts that need libraries of their own are left out too.
    files=$(cd "$src" && ls source/fitz/*.c source/pdf/*.c source/xps/*.c |
        grep -v -x -e source/fitz/xml.c -e source/fitz/harfbuzz.c -e source/fitz/output-docx.c \
            -e source/fitz/leptonica-wrap.c -e source/fitz/jmemcust.c)
    # The base-14 fonts as C arrays; Debian 13's package leaves the URW fonts
    # out (its MuPDF takes the system's), so a trial takes the shipped one's.
    fonts=$src
    compgen -G "$src/generated/resources/fonts/urw/*.c" >/dev/null || fonts=$(cat "$shipped/src/mupdf.stamp")
    files="$files $(cd "$fonts" && realpath --relative-to="$src" generated/resources/fonts/urw/*.c)"
    # Later versions leave the PDF reader's built-in character map to the
    # build to generate; MuPDF's own script writes it.
    if [ ! -e "$src/source/pdf/cmaps/TrueType-UCS2.h" ] && [ -e "$src/resources/cmaps/TrueType-UCS2" ]; then
        mkdir -p "$patched/source/pdf/cmaps"
        python3 "$src/scripts/cmapdump.py" "$src/resources/cmaps/TrueType-UCS2" >"$patched/source/pdf/cmaps/TrueType-UCS2.h"
    fi
    # archive compiles files by their path from the source folder.
    files="$files $(cd "$patched" && realpath --relative-to="$src" source/svg/*.c source/fitz/xml.c)"
    archive mupdf "$src" "$prefix" "$work/mupdf" -I"$src/include" -I"$src/include/mupdf" -I"$src/source/fitz" -I"$patched/source/pdf" -I"$stubs" -I"$prefix/include" \
        -I"$prefix/include/freetype2" -I"$codecs/include" "${mupdf_defines[@]}" ${trial[@]+"${trial[@]}"} \
        -DFT_CONFIG_MODULES_H='"slimftmodules.h"' -DFT_CONFIG_OPTIONS_H='"slimftoptions.h"' \
        -DOPJ_STATIC -DOPJ_HAVE_STDINT_H -DOPJ_HAVE_INTTYPES_H -- $files
    rm -rf "$prefix/include/mupdf"
    cp -r "$src/include/mupdf" "$prefix/include/"
}

# A trial's MuPDF: the suite's source package, fetched with apt on a
# configuration of its own (private-apt.sh) that lists that suite only.
if [ -n "$trial_suite" ]; then
    shipped=$cache
    cache=$build/documents-$trial_suite
    mkdir -p "$cache/src"
    if [ ! -f "$cache/src/mupdf.stamp" ] || [ ! -d "$(cat "$cache/src/mupdf.stamp")" ]; then
        . "$root/tools/private-apt.sh"
        mirror=$(machine_archives | awk '$1 ~ /debian\/?$/ { print $1; exit }')
        private_apt_init "$cache/src/apt" < <(echo "deb-src $mirror $trial_suite main")
        apt_private "$(dpkg --print-architecture)" update >/dev/null
        (cd "$cache/src" && rm -rf mupdf-[0-9]* && apt_private "$(dpkg --print-architecture)" source mupdf >/dev/null)
        find "$cache/src" -maxdepth 1 -type d -name 'mupdf-[0-9]*' | head -1 >"$cache/src/mupdf.stamp"
    fi
    # The other libraries' sources and builds are the shipped build's.
    for stamp in "$shipped"/src/*.stamp; do
        [ "$(basename "$stamp")" = mupdf.stamp ] || cp "$stamp" "$cache/src/"
    done
fi

for triple in "${triples[@]}"; do
    arch=${triple%%-*}
    cc=$triple-gcc-posix
    prefix=$cache/$triple
    work=$cache/work/$triple
    codecs=$build/codecs/$triple
    [ -f "$codecs/lib/libz.a" ] && [ -f "$codecs/lib/libjpeg.a" ] ||
        { echo "build-documents.sh: $codecs has no zlib or libjpeg-turbo: run tools/build-codecs.sh first" >&2; exit 1; }
    # The 32-bit build draws with SSE2 as the 64-bit one does: x87 arithmetic
    # would round differently and give other pixels.
    sse=()
    [ "$arch" != i686 ] || sse=(-msse2 -mfpmath=sse)
    optimise=(-O2 -DNDEBUG "${sse[@]}")
    mkdir -p "$prefix/include" "$prefix/lib" "$prefix/stamps" "$work"
    if [ -n "$trial_suite" ] && [ ! -f "$prefix/stamps/freetype" ]; then
        cp -a "$shipped/$triple/." "$prefix/"
        rm -f "$prefix/stamps/mupdf"
    fi
    for library in freetype jbig2dec openjpeg mupdf; do
        case $library in openjpeg) package=openjpeg2 ;; *) package=$library ;; esac
        build_stamped documents "$library" "$package"
    done
    for entry in "${licences[@]}"; do
        read -r -a fields <<<"$entry"
        keep_licences "${fields[@]}"
    done
    write_notices
done
