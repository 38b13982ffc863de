#!/usr/bin/env bash
# Where a thumbnail's time and memory go: runs BenchProbe.exe (see
# probe/Probe.cpp) in each of its modes on the benchmark's pages and prints
# the best of RUNS runs for each stage in ms (the least disturbed by other work
# on the machine), the peak working set the probe saw (MiB), and seen from
# outside: wall time, CPU time (user + system) in ms and the maximum resident
# set (MiB).
#
# With "startup" as its argument it measures instead what starting a program
# costs: an empty one, one that loads Thumbrix.exe's system libraries and
# starts parts of them (probe/StartupProbe.cpp), alone and before decoding the
# first of INPUTS (default the G4 page), Thumbrix.exe with no file and with
# that page, and the time each library takes to load (probe/LoadProbe.cpp).
#
# Environment: RUNS=5, INPUTS="..." (file names in build/bench/inputs),
# MODES="atl atl24 stretchdib sample wic-full wic-rows wic-tiles bmp-rows",
# THUMBRIX_EXE=... (for "startup"; default: this tree's win64 build).
# Run bench/run.sh once first: it installs the tools and makes the pages.
set -euo pipefail
TIMEFORMAT='%3U %3S'
root=$(cd "$(dirname "$0")/.." && pwd)
build=${THUMBRIX_BUILD_DIR:-$root/build}
work=$build/bench
bin=$build/win64/bin
runs=${RUNS:-5}
inputs=(${INPUTS:-a4-300-lzw.tif a4-300-g4.tif a4-300.png a4-300.jpg a4-300.bmp a4-300.gif
    a4-600-lzw.tif a4-600.png})
modes=(${MODES:-atl atl24 stretchdib sample wic-full wic-rows wic-tiles bmp-rows})

"$root/tools/build.sh" win64 >/dev/null
"$root/bench/make-inputs.sh" "$work/inputs"
. "$root/bench/wine-session.sh"
trap stop_wine_session EXIT
start_wine_session
mkdir -p "$work/out"

# run_timed COMMAND...: one run; prints "wall-ms cpu-ms" and leaves the
# maximum resident set in $work/rss and the output in $work/out/probe.line.
run_timed() {
    local start end cpu
    start=${EPOCHREALTIME/[.,]/}
    cpu=$({ time /usr/bin/time -f %M -o "$work/rss" "$@" >"$work/out/probe.line" 2>/dev/null; } 2>&1 ||
        true)
    end=${EPOCHREALTIME/[.,]/}
    echo "$(((end - start) / 1000)) $(awk -v u="${cpu% *}" -v s="${cpu#* }" 'BEGIN { printf "%d", (u + s) * 1000 }')"
}

# least FILE: the smallest number in FILE; median FILE: its median.
least() { sort -n "$1" | awk 'NR == 1'; }
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

if [ "${1:-}" = startup ]; then
    thumbrix=${THUMBRIX_EXE:-$bin/Thumbrix.exe}
    page=${INPUTS:-a4-300-g4.tif}
    page=${page%% *}
    file=$(windows_path "$work/inputs/$page")
    "$wine" reg add 'HKCU\Software\Korvalis-Thumbrix' /v Folder /t REG_SZ \
        /d "$(windows_path "$work/thumbs")" /f >/dev/null
    "$wine" reg add 'HKCU\Software\Korvalis-Thumbrix' /v Size /t REG_SZ /d 80x80 /f >/dev/null
    starts=("BenchEmpty.exe" "BenchDecode.exe" "BenchStartup.exe" "BenchStartup.exe ole gdiplus"
        "BenchStartup.exe comctl" "BenchStartup.exe comctl ole gdiplus" "Thumbrix.exe"
        "BenchStartup.exe $page" "BenchStartup.exe ole $page" "BenchStartup.exe comctl $page"
        "BenchStartup.exe comctl ole $page" "Thumbrix.exe $page")
    rm -f "$work/out/start."*
    for ((run = 0; run <= runs; run++)); do
        for ((i = 0; i < ${#starts[@]}; i++)); do
            set -- ${starts[i]}
            program=$bin/$1
            shift
            if [ "$program" = "$bin/Thumbrix.exe" ]; then
                program=$thumbrix
                (($#)) && set -- "/FOLDER=$(windows_path "$work/inputs")" "/FILES=$page"
            fi
            [ "${*: -1}" = "$page" ] && set -- "${@:1:$# - 1}" "$file"
            read -r wall cpu < <(run_timed "$wine" "$program" "$@")
            ((run == 0)) || { echo "$wall" >>"$work/out/start.$i.wall"; echo "$cpu" >>"$work/out/start.$i.cpu"; }
        done
    done
    echo "| Program | Wall, best | CPU, best | CPU, median |"
    echo "|---|--:|--:|--:|"
    for ((i = 0; i < ${#starts[@]}; i++)); do
        echo "| ${starts[i]} | $(least "$work/out/start.$i.wall") | $(least "$work/out/start.$i.cpu") | $(median "$work/out/start.$i.cpu") |"
    done
    echo
    echo "Loading each library in turn (ms, best of $runs), in two orders:"
    for order in "gdiplus ole32 oleaut32 comctl32 shlwapi" "comctl32 ole32 oleaut32 gdiplus"; do
        : >"$work/out/load.samples"
        for ((run = 0; run < runs; run++)); do
            "$wine" "$bin/BenchLoad.exe" $order | tr -d '\r' >>"$work/out/load.samples"
        done
        line=
        for library in $order; do
            awk -v l="$library" '$1 == l { print $2 }' "$work/out/load.samples" >"$work/out/load.one"
            line="$line $library $(least "$work/out/load.one")"
        done
        echo "-$line"
    done
    exit 0
fi

stages=(start decode open lock copy canvas draw save end peak)
echo "| Input | Mode | Wall | CPU | ${stages[*]/%/ |} Max RSS |"
echo "|---|---|--:|--:|$(printf -- '--:|%.0s' "${stages[@]}")--:|"
for input in "${inputs[@]}"; do
    for mode in "${modes[@]}"; do
        [ "$mode" = bmp-rows ] && [[ $input != *.bmp ]] && continue
        samples=$work/out/probe.samples
        : >"$samples"
        for ((run = 0; run <= runs; run++)); do  # run 0 warms up
            read -r wall cpu < <(run_timed "$wine" "$bin/BenchProbe.exe" "$mode" \
                "$(windows_path "$work/inputs/$input")" "$(windows_path "$work/out/probe.jpg")")
            line=$(tr -d '\r' <"$work/out/probe.line")
            (($(wc -l <"$work/rss") == 1)) || line=failed
            ((run == 0)) ||
                echo "wall $wall cpu $cpu $line rss $(($(tail -n 1 "$work/rss") / 1024))" >>"$samples"
        done
        row="| $input | $mode |"
        for key in wall cpu "${stages[@]}" rss; do
            awk -v key="$key" '{ for (i = 1; i < NF; i += 2) if ($i == key) print $(i + 1) }' \
                "$samples" >"$work/out/probe.values"
            value=$(least "$work/out/probe.values")
            grep -q failed "$samples" && value=failed
            row="$row ${value:-} |"
        done
        echo "$row"
    done
done
