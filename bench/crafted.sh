#!/usr/bin/env bash
# The worst inputs (a benchmark, not a test): the crafted files of the
# thumbnail tests (tests/thumbnail/CraftedFiles.cpp), each through Thumbrix
# under Wine once: wall and CPU time (user + system) in ms, peak memory in MiB, and
# the low byte of the exit code (Wine passes no more on to a shell), with
# the code the file should end with. A run still busy after LIMIT seconds is
# killed and shown as such. Prints a Markdown table.
#
# Environment:
#   THUMBRIX_EXE=...   the Thumbrix.exe to measure (default: this tree's win64 build)
#   THUMBRIX_WINE=...  the 32-bit loader (tools/wine32.sh) for a 32-bit program
#   LIMIT=40           seconds before a run is killed
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${THUMBRIX_BUILD_DIR:-$root/build}
work=$build/bench
bin=$build/win64/bin
[ -n "${THUMBRIX_WINE:-}" ] && [ "$THUMBRIX_WINE" != /usr/lib/wine/wine64 ] && bin=$build/win32/bin
thumbrix=${THUMBRIX_EXE:-$bin/Thumbrix.exe}
limit=${LIMIT:-40}

. "$root/bench/wine-session.sh"
trap stop_wine_session EXIT
start_wine_session

inputs=$work/crafted
thumbs=$work/thumbs
rm -rf "$inputs" "$thumbs"
mkdir -p "$inputs" "$thumbs"
"$wine" reg add 'HKCU\Software\Korvalis-Thumbrix' /v Folder /t REG_SZ /d "$(windows_path "$thumbs")" /f >/dev/null
"$wine" reg add 'HKCU\Software\Korvalis-Thumbrix' /v Size /t REG_SZ /d 80x80 /f >/dev/null
"$wine" "$bin/MakeCraftedFiles.exe" "$(windows_path "$inputs")" | tr -d '\r' >"$work/crafted.list"

echo "| File | Size | Expected | Exit code | Wall ms | CPU ms | Peak MiB | Thumbnail |"
echo "|---|--:|---|---|--:|--:|--:|---|"
while read -r name expected; do
    rm -f "$thumbs"/*
    TIMEFORMAT='%3U %3S'
    code=0
    started=$(date +%s%N)
    cpu=$({ time timeout -s KILL "$limit" /usr/bin/time -f %M -o "$work/rss" \
        "$wine" "$thumbrix" "/FOLDER=$(windows_path "$inputs")" "/FILES=$name" \
        >/dev/null 2>&1; } 2>&1) || code=$?
    wall=$((($(date +%s%N) - started) / 1000000))
    ms=$(awk -v u="${cpu% *}" -v s="${cpu#* }" 'BEGIN { printf "%d", (u + s) * 1000 }')
    if [ "$code" = 137 ]; then
        result="killed after $limit s"
        rss=""
    else
        result=$(printf '0x…%02X' "$code")
        rss=$(($(tail -n 1 "$work/rss") / 1024))
    fi
    made=$(ls "$thumbs" | tr '\n' ' ')
    echo "| $name | $(stat -c %s "$inputs/$name") | $expected | $result | $wall | $ms | $rss | ${made:-none} |"
done <"$work/crafted.list"
