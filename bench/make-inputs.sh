#!/usr/bin/env bash
# make-inputs.sh FOLDER
# Makes the benchmark's pages in FOLDER: an A4 page (text-like strokes and a
# photo-like block) at 300 dpi in six formats (and a tiled, a JPEG, a Deflate
# and a palette TIFF, a progressive JPEG and an interlaced PNG) and at 600 dpi
# in two. Files that are already there are kept, so repeated runs start at
# once.
set -euo pipefail
out=$1
mkdir -p "$out"
convert=/usr/bin/convert  # ImageMagick itself, whatever else is first on PATH

# page DPI: the page as a lossless 24-bit PNG, drawn at that resolution.
page() {
    local dpi=$1 png=$out/page-$1.png
    [ -f "$png" ] && return
    local scale=$((dpi / 300)) w=$((2480 * dpi / 300)) h=$((3508 * dpi / 300))
    # Text-like strokes: lines of "words" built from stems, bowls and bars the
    # size of 10-point type, drawn without anti-aliasing as a printer driver
    # renders them; a heading, and a block of text around the picture.
    awk -v seed=3 -v scale="$scale" -v w="$w" -v h="$h" '
        function glyph(x, base,   kind) {
            kind = int(rand() * 6)
            if (kind == 0) stem(x, base - 21, base)
            else if (kind == 1) stem(x, base - 31, base)
            else if (kind == 2) stem(x, base - 21, base + 9)
            else if (kind == 3) bowl(x, base)
            else if (kind == 4) { stem(x, base - 21, base); printf "rectangle %d,%d %d,%d\n", x, base - 21, x + 13, base - 18 }
            else { stem(x, base - 21, base); stem(x + 11, base - 21, base); printf "rectangle %d,%d %d,%d\n", x, base - 21, x + 13, base - 18 }
        }
        function bowl(x, base) {
            printf "push graphic-context\nfill none stroke black stroke-width 3\n"
            printf "ellipse %d,%d 6,9 0,360\npop graphic-context\n", x + 8, base - 10
        }
        function stem(x, top, bottom) { printf "rectangle %d,%d %d,%d\n", x, top, x + 3, bottom }
        function text_line(left, right, base,   x, n) {
            x = left
            while (x < right - 200) {
                for (n = 2 + int(rand() * 8); n > 0 && x < right - 20; n--) { glyph(x, base); x += 19 }
                x += 14
            }
        }
        BEGIN {
            srand(seed)
            printf "viewbox 0 0 %d %d\naffine %d 0 0 %d 0 0\n", w, h, scale, scale
            print "stroke-antialias false\ntext-antialias false"
            print "fill black stroke none"
            # Heading: the same marks, three times the size.
            print "push graphic-context\naffine 3 0 0 3 -500 -300"
            text_line(300, 1200, 240)
            print "pop graphic-context"
            print "fill #1f3f8f\nrectangle 240,470 2240,478\nfill black"
            for (base = 560; base < 1050; base += 50) text_line(240, 2240, base)
            for (base = 2420; base < 3300; base += 50) text_line(240, 2240, base)
        }' >"$out/page-$dpi.mvg"
    "$convert" -background white "mvg:$out/page-$dpi.mvg" \
        \( -seed 11 -size "$((1880 * scale))x$((1250 * scale))" plasma:fractal -blur 0x$((2 * scale)) \) \
        -geometry "+$((300 * scale))+$((1110 * scale))" -composite \
        -density "$dpi" -units PixelsPerInch -type TrueColor "PNG24:$png"
}

# make NAME FORMAT OPTIONS...: NAME from the 300- or 600-dpi page, written by
# convert's FORMAT coder with OPTIONS.
make() {
    local name=$1 format=$2; shift 2
    [ -f "$out/$name" ] && return
    local dpi=300
    [[ $name == *600* ]] && dpi=600
    page "$dpi"
    "$convert" "$out/page-$dpi.png" "$@" "$format:$out/$name.tmp"
    mv "$out/$name.tmp" "$out/$name"
}

make a4-300-lzw.tif TIFF -type TrueColor -compress LZW
make a4-300-g4.tif TIFF -monochrome -compress Group4
make a4-300.png PNG24
make a4-300.jpg JPEG -quality 90
make a4-300.bmp BMP3 -type TrueColor
make a4-300.gif GIF
make a4-600-lzw.tif TIFF -type TrueColor -compress LZW
make a4-600.png PNG24
# The 300-dpi page as an LZW TIFF of 256 x 256 tiles (the platform decoder
# takes seconds over it; the fast path reads only the tiles that show).
make a4-300-tiles.tif TIFF -type TrueColor -compress LZW -define tiff:tile-geometry=256x256
# The 300-dpi page as a progressive JPEG and as an interlaced (Adam7) PNG.
make a4-300-progressive.jpg JPEG -quality 90 -interlace Plane
make a4-300-interlaced.png PNG24 -interlace PNG
# The TIFF kinds scanners and fax software write that our own code took over
# from the platform: JPEG inside (which the platform under Wine cannot read),
# Deflate, and a 256-colour palette.
make a4-300-jpeg.tif TIFF -type TrueColor -compress JPEG -quality 90
make a4-300-deflate.tif TIFF -type TrueColor -compress Zip
make a4-300-palette.tif TIFF -type Palette -colors 256 -compress LZW
