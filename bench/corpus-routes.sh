#!/usr/bin/env bash
# bench/corpus-routes.sh LIST [BenchRoutes.exe]
# The route of each picture named in LIST (Unix paths, one a line) at 80 x 80,
# as BenchRoutes.exe finds it under Wine (see CorpusRoutes.cpp), then a
# count per route. A file on which the platform's decoder crashes is listed
# as "crash" and the run goes on after it. THUMBRIX_WINE picks the Wine
# loader (tools/wine32.sh --path with a 32-bit BenchRoutes.exe).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list=$1
exe=${2:-$root/build/win64/bin/BenchRoutes.exe}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -e 's|^|Z:|' -e 's|/|\\|g' "$list" >"$work/left"
: >"$work/routes"
while [ -s "$work/left" ]; do
    "$root/tools/wine-run.sh" "$exe" "$(sed 's|/|\\|g; s|^|Z:|' <<<"$work/left")" \
        >"$work/out" 2>/dev/null || true
    tr -d '\r' <"$work/out" | awk -F'\t' 'NF >= 3' >>"$work/routes"
    done_count=$(tr -d '\r' <"$work/out" | awk -F'\t' 'NF >= 3' | wc -l)
    # The file after the last finished one ended the run: the decoder crashed on it.
    tail -n +$((done_count + 1)) "$work/left" >"$work/rest"
    [ -s "$work/rest" ] || break
    printf '%s\tcrash\t\n' "$(head -1 "$work/rest")" >>"$work/routes"
    tail -n +2 "$work/rest" >"$work/left"
done
sed -e 's|^Z:||' -e 's|\\|/|g' "$work/routes"
echo
cut -f2 "$work/routes" | sort | uniq -c | sort -rn
