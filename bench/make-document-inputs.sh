#!/usr/bin/env bash
# make-document-inputs.sh FOLDER GENERATOR
# The benchmark's document pages in FOLDER, made with MuPDF's own tool
# (Debian's mupdf-tools): an A4 page of text in Helvetica (not embedded, as
# office programs print it), an A4 page of vector drawing, an A4 page scanned
# at 300 dpi (the JPEG page of make-inputs.sh, kept in its DCT coding), and an
# XPS page (of make_test_documents, GENERATOR). Kept when already there.
set -euo pipefail
out=$1 generator=$2
mkdir -p "$out"
cd "$out"

if [ ! -f a4-text.pdf ]; then
    awk 'BEGIN {
        srand(5)
        print "%%MediaBox 0 0 595 842"
        print "%%Font F1 Helvetica"
        print "BT /F1 10 Tf 12 TL 56 780 Td"
        for (line = 0; line < 60; line++) {
            text = ""
            while (length(text) < 95) {
                word = ""
                for (n = 2 + int(rand() * 8); n > 0; n--) word = word sprintf("%c", 97 + int(rand() * 26))
                text = text word " "
            }
            printf "(%s) Tj T*\n", text
        }
        print "ET"
    }' >text.txt
    mutool create -o a4-text.pdf text.txt
    rm text.txt
fi
if [ ! -f a4-vector.pdf ]; then
    # A technical drawing: a grid, 2000 short strokes and 500 small filled
    # shapes with curves, in a few colours, as a CAD or chart program prints.
    awk 'BEGIN {
        srand(7)
        print "%%MediaBox 0 0 595 842"
        print "0.8 g 0.3 w"
        for (x = 40; x <= 555; x += 20) printf "%d 40 m %d 802 l S\n", x, x
        for (y = 40; y <= 802; y += 20) printf "40 %d m 555 %d l S\n", y, y
        print "0 G 0.8 w"
        for (i = 0; i < 2000; i++) {
            x = 40 + rand() * 500; y = 40 + rand() * 740
            printf "%.1f %.1f m %.1f %.1f l S\n", x, y, x + rand() * 40 - 20, y + rand() * 40 - 20
        }
        for (i = 0; i < 500; i++) {
            x = 50 + rand() * 480; y = 50 + rand() * 720; r = 3 + rand() * 12
            printf "%.2f %.2f %.2f rg\n", rand(), rand(), rand()
            printf "%.1f %.1f m %.1f %.1f %.1f %.1f %.1f %.1f c %.1f %.1f %.1f %.1f %.1f %.1f c h f\n",
                x - r, y, x - r, y + r, x + r, y + r, x + r, y, x + r, y - r, x - r, y - r, x - r, y
        }
    }' >vector.txt
    mutool create -o a4-vector.pdf vector.txt
    rm vector.txt
fi
if [ ! -f a4-scan.pdf ]; then
    printf '%s\n' '%%MediaBox 0 0 595 842' '%%Image Im1 a4-300.jpg' 'q 595 0 0 842 0 0 cm /Im1 Do Q' >scan.txt
    mutool create -o a4-scan.pdf scan.txt
    rm scan.txt
fi
if [ ! -f a4-page.xps ]; then
    rm -rf xps.tmp
    mkdir xps.tmp
    "$generator" xps.tmp
    mv xps.tmp/page.xps a4-page.xps
    rm -rf xps.tmp
fi
