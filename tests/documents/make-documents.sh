#!/usr/bin/env bash
# make-documents.sh FOLDER GENERATOR
# The document tests' files: GENERATOR (make_test_documents) writes most of
# them; MuPDF's own tool (Debian's mupdf-tools) adds a page with an embedded
# font, a document of two pages and two encrypted ones, and draws every page
# that should be drawn as the tests draw it: fitted to 120 x 120, which for
# these pages (3:4) is 90 x 120 pixels, on white, into NAME.ppm.
set -euo pipefail
folder=$1 generator=$2
rm -rf "$folder.new"
mkdir -p "$folder.new"
cd "$folder.new"
"$generator" .

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
cat >first.txt <<PAGE
%%MediaBox 0 0 600 800
%%Font F1 $font
BT /F1 90 Tf 40 620 Td (Embedded) Tj 0 -140 Td (font) Tj ET
0.8 0.2 0.2 rg 40 80 520 200 re f
PAGE
cat >second.txt <<PAGE
%%MediaBox 0 0 600 800
0 0 1 rg 0 0 600 800 re f
PAGE
mutool create -o text-embedded.pdf first.txt
mutool create -o two-pages.pdf first.txt second.txt
# A password to open it, and one only to change it (opens without asking).
mutool clean -E aes-256 -U user -O owner vector.pdf user-password.pdf
mutool clean -E aes-128 -O owner vector.pdf owner-password.pdf
rm first.txt second.txt

for document in text-base14.pdf text-embedded.pdf vector.pdf scan-dct.pdf scan-ccitt.pdf \
    two-pages.pdf owner-password.pdf damaged-xref.pdf huge-image.pdf page.xps page.svg \
    damaged-scan.pdf nested-900.svg parts-20k.xps; do
    # Some are bombs for a drawing without limits: bound this one's address
    # space and time, so that a MuPDF that takes them worse fails here.
    (ulimit -v 4194304; timeout 120 mutool draw -q -F pnm -c rgb -w 90 -h 120 -f -o "$document.ppm" \
        "$document" 1 2>/dev/null)
done
# The drawing fuzzer's seeds: the small documents of each format.
mkdir seeds
cp vector.pdf text-base14.pdf damaged-xref.pdf zero-pages.pdf page.xps page.svg seeds/
cd ..
rm -rf "$folder"
mv "$folder.new" "$folder"
