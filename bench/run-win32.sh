#!/usr/bin/env bash
# The 32-bit Thumbrix.exe, the one the printer host loads, under 32-bit Wine
# and qemu-i386 (tools/wine32.sh): per input page, the median CPU time (user +
# system) of Thumbrix.exe and of the empty program, both 32-bit, and their
# ratio. Under the emulator the times are not comparable with bench/run.sh's
# native ones; the ratio to the empty program is what to compare.
# Prints a Markdown table and saves it to build/bench/results-win32.md.
#   RUNS=5 (after one warm-up run)   INPUTS="a b" (file names in build/bench/inputs)
#   THUMBRIX_EXE=/path/to/Thumbrix.exe (another 32-bit build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${THUMBRIX_BUILD_DIR:-$root/build}
work=$build/bench
runs=${RUNS:-5}

"$root/tools/setup.sh" imagemagick
THUMBRIX_WINE=$("$root/tools/wine32.sh")
"$root/tools/build.sh" win32 >/dev/null
"$root/bench/make-inputs.sh" "$work/inputs"
inputs=(${INPUTS:-a4-300-lzw.tif a4-300-g4.tif a4-300.png a4-300.jpg a4-300.bmp a4-300.gif
    a4-600-lzw.tif a4-600.png a4-300-progressive.jpg a4-300-interlaced.png})

bin=$build/win32/bin
mkdir -p "$work/thumbrix32"
cp "${THUMBRIX_EXE:-$bin/Thumbrix.exe}" "$work/thumbrix32/Thumbrix.exe"
. "$root/bench/wine-session.sh"
trap stop_wine_session EXIT
start_wine_session

thumbs=$work/thumbs32
mkdir -p "$thumbs"
"$wine" reg add 'HKCU\Software\Korvalis-Thumbrix' /v Folder /t REG_SZ /d "$(windows_path "$thumbs")" /f >/dev/null
"$wine" reg add 'HKCU\Software\Korvalis-Thumbrix' /v Size /t REG_SZ /d 80x80 /f >/dev/null

# cpu_ms COMMAND...: the CPU time of one run (the emulated Wine process and its
# children; the wineserver is warm and shared, as in bench/run.sh).
cpu_ms() {
    local TIMEFORMAT='%3U %3S' cpu
    cpu=$({ time "$@" >/dev/null 2>&1; } 2>&1 || true)
    awk -v u="${cpu% *}" -v s="${cpu#* }" 'BEGIN { printf "%d\n", (u + s) * 1000 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

{
    echo "32-bit programs under Wine $(dpkg-query -W -f='${Version}' wine64) and $("$(dirname "$wine")"/../../bin/qemu-i386 --version | head -n1); median CPU time in ms of $runs runs on $(nproc) cores:"
    echo
    echo "| Input | Thumbrix (32-bit) | Empty program (32-bit) | Thumbrix ÷ empty program |"
    echo "|---|--:|--:|--:|"
    for input in "${inputs[@]}"; do
        echo "measuring $input ($runs runs)" >&2
        run_thumbrix=("$wine" "$work/thumbrix32/Thumbrix.exe" "/FOLDER=$(windows_path "$work/inputs")" "/FILES=$input")
        run_empty=("$wine" "$bin/BenchEmpty.exe")
        rm -f "$thumbs/"*
        cpu_ms "${run_thumbrix[@]}" >/dev/null
        cpu_ms "${run_empty[@]}" >/dev/null
        note=
        [ -f "$thumbs/${input%.*}.jpg" ] || note=" (no thumbnail)"
        thumbrix_ms=$(for ((i = 0; i < runs; i++)); do cpu_ms "${run_thumbrix[@]}"; done | median)
        empty_ms=$(for ((i = 0; i < runs; i++)); do cpu_ms "${run_empty[@]}"; done | median)
        ratio=$(awk -v a="$thumbrix_ms" -v b="$empty_ms" 'BEGIN { if (b == 0) print "–"; else printf "%.1f", a / b }')
        echo "| $input | $thumbrix_ms$note | $empty_ms | $ratio |"
    done
} >"$work/results-win32.md"
cat "$work/results-win32.md"
