#!/usr/bin/env bash
# compare-rc.sh COMPARE_RESOURCES OUTPUT_FOLDER FILE.rc [llvm-rc options...]
# (an option "/I FOLDER" is given to windres as well)
# Compiles FILE.rc with MinGW's windres, which builds the programs, and with
# llvm-rc, which reads resource scripts as Microsoft's rc does; both must give
# the same resources, byte for byte.
# llvm-rc takes any argument that starts with "/" for a switch, so a script
# under /data or /ci reads as /d or /c: it is named relative to its folder.
set -euo pipefail
compare=$1 out=$2 rc=$3
shift 3
name=$(basename "$rc" .rc)
mkdir -p "$out"
includes=(-I "$(dirname "$rc")")
options=("$@")
for ((i = 0; i + 1 < ${#options[@]}; i++)); do
    [ "${options[i]}" = /I ] && includes+=(-I "${options[i + 1]}")
done
x86_64-w64-mingw32-windres "${includes[@]}" -O res -o "$out/$name.windres.res" "$rc"
llvm_rc=$(command -v llvm-rc || ls /usr/bin/llvm-rc-* | sort -V | tail -n1)
(cd "$(dirname "$rc")" &&
    "$llvm_rc" /I /usr/share/mingw-w64/include "$@" \
        /FO "$out/$name.llvm-rc.res" "$name.rc")
"$compare" "$out/$name.windres.res" "$out/$name.llvm-rc.res"
