#!/usr/bin/env bash
# The thumbnail job's benchmark (a benchmark, not a test): per input page, the
# median wall time and peak memory of
#   Thumbrix.exe under Wine with a warm wineserver,
#   an empty Windows program under Wine (what any start costs),
#   a program that only decodes the page with the platform decoder (the floor
#   for anything that decodes through it),
#   ImageMagick, GraphicsMagick and libvips making the same thumbnail: the page
#   fitted into 80 x 80 by nearest-pixel sampling where the tool offers it,
#   centred on white, saved as JPEG.
# Prints a Markdown table and saves it to build/bench/results.md.
#
# Environment:
#   RUNS=9            timed runs of each program per input (after one warm-up run)
#   THUMBRIX_EXE=...  the Thumbrix.exe to measure (default: this tree's win64 build)
#   INPUTS="a b"      only these pictures (file names in build/bench/inputs; "" for none)
#   DOCUMENTS="a b"   only these documents (the same; "" for none)
#   THUMBRIX_BEFORE=... another Thumbrix.exe (the one before a change): then
#                     only the two programs, the empty program and vipsthumbnail
#                     run on the pictures, in the same rounds, and one table
#                     compares them
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${THUMBRIX_BUILD_DIR:-$root/build}
work=$build/bench
runs=${RUNS:-9}

"$root/tools/setup.sh" imagemagick graphicsmagick libvips-tools time
"$root/tools/build.sh" win64 >/dev/null
"$root/bench/make-inputs.sh" "$work/inputs"
if [ -f "$build/native/bin/make_test_documents" ]; then
    "$root/bench/make-document-inputs.sh" "$work/inputs" "$build/native/bin/make_test_documents"
fi

bin=$build/win64/bin
thumbrix=${THUMBRIX_EXE:-$bin/Thumbrix.exe}
[ -f "$thumbrix" ] || { echo "no $thumbrix" >&2; exit 1; }
# A copy, so that a rebuild meanwhile does not change what is measured.
mkdir -p "$work/thumbrix"
cp "$thumbrix" "$work/thumbrix/Thumbrix.exe"
before=${THUMBRIX_BEFORE:-}
if [ -n "$before" ]; then
    mkdir -p "$work/before"
    cp "$before" "$work/before/Thumbrix.exe"
fi
inputs=(${INPUTS-a4-300-lzw.tif a4-300-g4.tif a4-300.png a4-300.jpg a4-300.bmp a4-300.gif a4-300-tiles.tif
    a4-600-lzw.tif a4-600.png a4-300-progressive.jpg a4-300-interlaced.png
    a4-300-jpeg.tif a4-300-deflate.tif a4-300-palette.tif})
# Documents: Thumbrix beside the empty program and vipsthumbnail (its PDF
# loader is poppler's here; it reads no XPS), the others need Ghostscript.
documents=(${DOCUMENTS-a4-text.pdf a4-vector.pdf a4-scan.pdf a4-page.xps})
[ -f "$build/native/bin/make_test_documents" ] && [ -z "$before" ] || documents=()

# ImageMagick itself, not whatever else is first on PATH.
convert=/usr/bin/convert
. "$root/bench/wine-session.sh"
trap stop_wine_session EXIT
start_wine_session

thumbs=$work/thumbs
mkdir -p "$thumbs" "$work/out"
"$wine" reg add 'HKCU\Software\Korvalis-Thumbrix' /v Folder /t REG_SZ /d "$(windows_path "$thumbs")" /f >/dev/null
"$wine" reg add 'HKCU\Software\Korvalis-Thumbrix' /v Size /t REG_SZ /d 80x80 /f >/dev/null

# The programs, each a shell function of the input's name; each writes its
# thumbnail (if any) as out/<program>.jpg or into the thumbnail folder.
programs=(thumbrix decode empty convert gm vips)
[ -z "$before" ] || programs=(before thumbrix empty vips)
run_thumbrix() { "$wine" "$work/thumbrix/Thumbrix.exe" "/FOLDER=$(windows_path "$work/inputs")" "/FILES=$1"; }
run_before() { "$wine" "$work/before/Thumbrix.exe" "/FOLDER=$(windows_path "$work/inputs")" "/FILES=$1"; }
run_decode() { "$wine" "$bin/BenchDecode.exe" "$(windows_path "$work/inputs/$1")"; }
run_empty() { "$wine" "$bin/BenchEmpty.exe"; }
run_convert() {
    "$convert" "$work/inputs/$1[0]" -sample 80x80 -background white -gravity center -extent 80x80 \
        -type TrueColor "$work/out/convert.jpg"
}
run_gm() {
    gm convert "$work/inputs/$1[0]" -sample 80x80 -background white -gravity center -extent 80x80 \
        -type TrueColor "$work/out/gm.jpg"
}
# vipsthumbnail has no padding of its own: a second, small step centres it on white.
run_vips() {
    vipsthumbnail "$work/inputs/$1" --size 80x80 -o "$work/out/vips.v" &&
        vips gravity "$work/out/vips.v" "$work/out/vips.jpg" centre 80 80 --extend white
}
export -f "${programs[@]/#/run_}" windows_path
export wine bin work convert

# measure PROGRAM INPUT: one run; appends "wall-ms cpu-ms max-rss-kB" to
# samples/PROGRAM.INPUT, or "failed". CPU time is user plus system time of the
# program and its children: unlike wall time it hardly grows when other work
# shares the machine, so it shows the cost where the wall time is noisy.
measure() {
    local program=$1 input=$2 start end cpu TIMEFORMAT='%3U %3S'
    rm -f "$work/out/"* "$thumbs/"*
    start=${EPOCHREALTIME/[.,]/}
    cpu=$({ time /usr/bin/time -f %M -o "$work/rss" bash -c "run_$program \"\$1\"" _ "$input" \
        >/dev/null 2>&1; } 2>&1 || true)
    end=${EPOCHREALTIME/[.,]/}
    # GNU time puts a line about a failed or killed program before the figure.
    if (($(wc -l <"$work/rss") != 1)); then
        echo failed >>"$work/samples/$program.$input"
    else
        echo "$(((end - start) / 1000)) $(awk -v u="${cpu% *}" -v s="${cpu#* }" \
            'BEGIN { printf "%d", (u + s) * 1000 }') $(cat "$work/rss")" \
            >>"$work/samples/$program.$input"
    fi
}

# median COLUMN PROGRAM INPUT: the median of a column of the samples; empty
# when a run failed.
median() {
    local file=$work/samples/$2.$3
    grep -q failed "$file" && return
    cut -d ' ' -f "$1" "$file" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
# least COLUMN PROGRAM INPUT: the smallest of a column of the samples.
least() {
    local file=$work/samples/$2.$3
    grep -q failed "$file" && return
    cut -d ' ' -f "$1" "$file" | sort -n | awk 'NR == 1'
}

rm -rf "$work/samples"
mkdir -p "$work/samples"
for input in "${inputs[@]}"; do
    echo "measuring $input ($runs runs)" >&2
    # One warm-up run each, not counted; it tells whether Thumbrix makes a thumbnail.
    for program in "${programs[@]}"; do
        measure "$program" "$input"
        [ "$program" = thumbrix ] && [ -f "$thumbs/${input%.*}.jpg" ] && touch "$work/samples/made-$input"
        rm -f "$work/samples/$program.$input"
    done
    # Rounds over all programs, so that a disturbance from elsewhere on the
    # machine falls on all of them alike.
    for ((round = 0; round < runs; round++)); do
        for program in "${programs[@]}"; do measure "$program" "$input"; done
    done
    # The platform cannot decode every page (JPEG inside a TIFF): its size
    # is then unknown to the table.
    read -r width height depth < <("$wine" "$bin/BenchDecode.exe" \
        "$(windows_path "$work/inputs/$input")" /INFO | tr -d '\r') || width=? height=? depth=?
    echo "$width $height $depth" >"$work/samples/info-$input"
done

for document in "${documents[@]}"; do
    echo "measuring $document ($runs runs)" >&2
    for program in thumbrix empty vips; do
        measure "$program" "$document"
        [ "$program" = thumbrix ] && [ -f "$thumbs/${document%.*}.jpg" ] && touch "$work/samples/made-$document"
        rm -f "$work/samples/$program.$document"
    done
    for ((round = 0; round < runs; round++)); do
        for program in thumbrix empty vips; do measure "$program" "$document"; done
    done
done

# The tables.
mib() { if [ -n "$1" ]; then awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; else echo –; fi; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "–"; else printf "%.2f", a / b }'; }
if [ -n "$before" ]; then
    # (Thumbrix − empty program) ÷ vipsthumbnail, wall time.
    share() { ratio "$(($(median 1 "$1" "$2") - $(median 1 empty "$2")))" "$(median 1 vips "$2")"; }
    {
        echo "Median of $runs runs on $(nproc) cores, in the same rounds; Wine $("$wine" --version | sed 's/^wine-//'), $(vips --version)."
        echo "Before: $before. After: ${thumbrix#"$root/"}."
        echo
        echo "| Input | Wall before | Wall after | CPU before | CPU after | Peak MiB before / after | Empty program wall | vipsthumbnail wall | (before − empty) ÷ vips | (after − empty) ÷ vips |"
        echo "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|"
        for input in "${inputs[@]}"; do
            echo "| $input | $(median 1 before "$input") | $(median 1 thumbrix "$input") | $(median 2 before "$input") | $(median 2 thumbrix "$input") | $(mib "$(median 3 before "$input")") / $(mib "$(median 3 thumbrix "$input")") | $(median 1 empty "$input") | $(median 1 vips "$input") | $(share before "$input") | $(share thumbrix "$input") |"
        done
    } >"$work/compare.md"
    cat "$work/compare.md"
    exit 0
fi
# cells COLUMN INPUT PROGRAM...: the programs' medians as table cells.
cells() {
    local column=$1 input=$2 program value line=
    shift 2
    for program in "$@"; do
        value=$(median "$column" "$program" "$input")
        [ "$column" = 3 ] && value=$(mib "$value")
        line="$line ${value:-–} |"
    done
    echo "$line"
}
{
    echo "Median of $runs runs on $(nproc) cores; Wine $("$wine" --version | sed 's/^wine-//'), $("$convert" -version | sed -n '1s/^Version: ImageMagick \([^ ]*\).*/ImageMagick \1/p'), $(gm version | sed -n '1s/^GraphicsMagick \([^ ]*\).*/GraphicsMagick \1/p'), $(vips --version)."
    echo "Thumbrix: ${thumbrix#"$root/"}."
    echo
    echo "Wall time in ms:"
    echo
    echo "| Input | Decoded as | Thumbrix | Decode-only | Empty program | convert | gm convert | vipsthumbnail | Thumbrix ÷ decode-only | Thumbrix ÷ fastest peer |"
    echo "|---|---|--:|--:|--:|--:|--:|--:|--:|--:|"
    for input in "${inputs[@]}"; do
        read -r width height depth <"$work/samples/info-$input"
        thumbrix_ms=$(median 1 thumbrix "$input")
        decode_ms=$(median 1 decode "$input")
        fastest=$(for p in convert gm vips; do median 1 "$p" "$input"; done | sort -n | awk 'NR == 1')
        note=
        [ -f "$work/samples/made-$input" ] || note=" (no thumbnail)"
        echo "| $input | ${width}×${height}, ${depth}-bit | ${thumbrix_ms:-–}$note |$(cells 1 "$input" decode empty convert gm vips) $(ratio "$thumbrix_ms" "$decode_ms") | $(ratio "$thumbrix_ms" "$fastest") |"
    done
    echo
    echo "CPU time (user + system) in ms; a program that works on both cores can spend more than its wall time; the last column compares the least CPU time of each, the least disturbed runs:"
    echo
    echo "| Input | Thumbrix | Decode-only | Empty program | convert | gm convert | vipsthumbnail | Thumbrix ÷ decode-only | the same, least |"
    echo "|---|--:|--:|--:|--:|--:|--:|--:|--:|"
    for input in "${inputs[@]}"; do
        echo "| $input |$(cells 2 "$input" thumbrix decode empty convert gm vips) $(ratio "$(median 2 thumbrix "$input")" "$(median 2 decode "$input")") | $(ratio "$(least 2 thumbrix "$input")" "$(least 2 decode "$input")") |"
    done
    echo
    echo "Peak memory (maximum resident set) in MiB; the decoded page is width × height × bits ÷ 8:"
    echo
    echo "| Input | Decoded page | Thumbrix | Decode-only | Empty program | convert | gm convert | vipsthumbnail | Thumbrix − decode-only |"
    echo "|---|--:|--:|--:|--:|--:|--:|--:|--:|"
    for input in "${inputs[@]}"; do
        read -r width height depth <"$work/samples/info-$input"
        page=–
        [ "$width" != "?" ] && page=$(awk -v w="$width" -v h="$height" -v d="$depth" 'BEGIN { printf "%.0f", w * h * d / 8 / 1048576 }')
        thumbrix_kb=$(median 3 thumbrix "$input")
        decode_kb=$(median 3 decode "$input")
        extra=–
        [ -n "$thumbrix_kb" ] && [ -n "$decode_kb" ] && extra=$(mib $((thumbrix_kb - decode_kb)))
        echo "| $input | $page |$(cells 3 "$input" thumbrix decode empty convert gm vips) $extra |"
    done
    if ((${#documents[@]})); then
        echo
        echo "Documents (first page drawn with MuPDF; vipsthumbnail through poppler): CPU time (user + system) in ms, peak memory in MiB:"
        echo
        echo "| Input | Thumbrix | Empty program | vipsthumbnail | (Thumbrix − empty) ÷ vipsthumbnail | Peak MiB: Thumbrix / vipsthumbnail |"
        echo "|---|--:|--:|--:|--:|--:|"
        for input in "${documents[@]}"; do
            thumbrix_ms=$(median 2 thumbrix "$input")
            empty_ms=$(median 2 empty "$input")
            own=
            [ -n "$thumbrix_ms" ] && [ -n "$empty_ms" ] && own=$((thumbrix_ms - empty_ms))
            note=
            [ -f "$work/samples/made-$input" ] || note=" (no thumbnail)"
            echo "| $input | ${thumbrix_ms:-–}$note |$(cells 2 "$input" empty vips) $(ratio "$own" "$(median 2 vips "$input")") | $(mib "$(median 3 thumbrix "$input")") / $(mib "$(median 3 vips "$input")") |"
        done
    fi
} >"$work/results.md"
cat "$work/results.md"
