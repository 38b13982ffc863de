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
#   RUNS=7            timed runs of each program per input (after one warm-up run)
#   THUMBRIX_EXE=...  the Thumbrix.exe to measure (default: this tree's win64 build)
#   INPUTS="a b"      only these inputs (file names in build/bench/inputs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${THUMBRIX_BUILD_DIR:-$root/build}
work=$build/bench
runs=${RUNS:-7}

"$root/tools/setup.sh" imagemagick graphicsmagick libvips-tools time
"$root/tools/build.sh" win64 >/dev/null
"$root/bench/make-inputs.sh" "$work/inputs"

bin=$build/win64/bin
thumbrix=${THUMBRIX_EXE:-$bin/Thumbrix.exe}
[ -f "$thumbrix" ] || { echo "no $thumbrix" >&2; exit 1; }
inputs=(${INPUTS:-a4-300-lzw.tif a4-300-g4.tif a4-300.png a4-300.jpg a4-300.bmp a4-300.gif
    a4-600-lzw.tif a4-600.png})

# ImageMagick itself, not whatever else is first on PATH.
convert=/usr/bin/convert
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

# A display as on a desktop, so that start-up code that makes windows takes
# its normal path; one wineserver kept running for the whole measurement.
. "$root/tools/xvfb.sh"
finish() {
    "$wineserver" -k 2>/dev/null || true
    stop_xvfb
}
trap finish EXIT
start_xvfb
[ -f "$WINEPREFIX/system.reg" ] || "$root/tools/wine-prefix.sh" create "$WINEPREFIX" >/dev/null 2>&1
"$wineserver" -p
"$wine" "$bin/BenchEmpty.exe"

thumbs=$work/thumbs
mkdir -p "$thumbs" "$work/out"
"$wine" reg add 'HKCU\Software\Korvalis-Thumbrix' /v Folder /t REG_SZ /d "$(windows_path "$thumbs")" /f >/dev/null
"$wine" reg add 'HKCU\Software\Korvalis-Thumbrix' /v Size /t REG_SZ /d 80x80 /f >/dev/null

# The programs, each a shell function of the input's name; each writes its
# thumbnail (if any) as out/<program>.jpg or into the thumbnail folder.
programs=(thumbrix decode empty convert gm vips)
run_thumbrix() { "$wine" "$thumbrix" "/FOLDER=$(windows_path "$work/inputs")" "/FILES=$1"; }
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
export wine thumbrix bin work convert

# measure PROGRAM INPUT: one run; appends "milliseconds kilobytes" to samples/PROGRAM.INPUT.
# A run that fails is recorded as "failed".
measure() {
    local program=$1 input=$2 start end status=0
    rm -f "$work/out/"* "$thumbs/"*
    start=${EPOCHREALTIME/[.,]/}
    /usr/bin/time -f %M -o "$work/rss" bash -c "run_$program \"\$1\"" _ "$input" \
        >/dev/null 2>&1 || status=$?
    end=${EPOCHREALTIME/[.,]/}
    if ((status != 0)); then
        echo failed >>"$work/samples/$program.$input"
    else
        echo "$(((end - start) / 1000)) $(tail -n 1 "$work/rss")" >>"$work/samples/$program.$input"
    fi
}

# median COLUMN FILE: the median of a column of numbers (empty when any run failed).
median() {
    grep -q failed "$2" && return
    cut -d ' ' -f "$1" "$2" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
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
done

# The tables.
format_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "–"; else printf "%.2f", a / b }'; }
mib() { [ -n "$1" ] && awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }' || echo –; }
{
    echo "Median of $runs runs on $(nproc) cores; Wine $("$wine" --version | sed 's/^wine-//'), $("$convert" -version | sed -n '1s/^Version: ImageMagick \([^ ]*\).*/ImageMagick \1/p'), $(gm version | sed -n '1s/^GraphicsMagick \([^ ]*\).*/GraphicsMagick \1/p'), $(vips --version)."
    echo
    echo "Wall time in ms of ${thumbrix#"$root/"} and its peers:"
    echo
    echo "| Input | Decoded as | Thumbrix | Decode-only | Empty program | convert | gm convert | vipsthumbnail | Thumbrix ÷ decode-only | Thumbrix ÷ fastest peer |"
    echo "|---|---|--:|--:|--:|--:|--:|--:|--:|--:|"
    for input in "${inputs[@]}"; do
        read -r width height depth < <("$wine" "$bin/BenchDecode.exe" "$(windows_path "$work/inputs/$input")" /INFO | tr -d '\r')
        declare -A ms=()
        for program in "${programs[@]}"; do ms[$program]=$(median 1 "$work/samples/$program.$input"); done
        fastest=$(printf '%s\n' "${ms[convert]}" "${ms[gm]}" "${ms[vips]}" | grep . | sort -n | head -n 1)
        thumbrix_ms=${ms[thumbrix]:-–}
        [ -f "$work/samples/made-$input" ] || thumbrix_ms="$thumbrix_ms (no thumbnail)"
        echo "| $input | ${width}×${height}, ${depth}-bit | $thumbrix_ms | ${ms[decode]:-–} | ${ms[empty]:-–} | ${ms[convert]:-–} | ${ms[gm]:-–} | ${ms[vips]:-–} | $(format_ratio "${ms[thumbrix]}" "${ms[decode]}") | $(format_ratio "${ms[thumbrix]}" "$fastest") |"
        echo "$input $width $height $depth" >>"$work/samples/info"
    done
    echo
    echo "Peak memory (maximum resident set) in MiB; the decoded page is width × height × bits ÷ 8:"
    echo
    echo "| Input | Decoded page | Thumbrix | Decode-only | Empty program | convert | gm convert | vipsthumbnail | Thumbrix − decode-only |"
    echo "|---|--:|--:|--:|--:|--:|--:|--:|--:|"
    for input in "${inputs[@]}"; do
        read -r _ width height depth < <(grep "^$input " "$work/samples/info")
        declare -A kb=()
        for program in "${programs[@]}"; do kb[$program]=$(median 2 "$work/samples/$program.$input"); done
        page=$(awk -v w="$width" -v h="$height" -v d="$depth" 'BEGIN { printf "%.0f", w * h * d / 8 / 1048576 }')
        extra=–
        [ -n "${kb[thumbrix]}" ] && [ -n "${kb[decode]}" ] && extra=$(mib $((kb[thumbrix] - kb[decode])))
        echo "| $input | $page | $(mib "${kb[thumbrix]}") | $(mib "${kb[decode]}") | $(mib "${kb[empty]}") | $(mib "${kb[convert]}") | $(mib "${kb[gm]}") | $(mib "${kb[vips]}") | $extra |"
    done
} >"$work/results.md"
rm -f "$work/samples/info"
cat "$work/results.md"
