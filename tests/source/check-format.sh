#!/usr/bin/env bash
# check-format.sh ROOT: every C and C++ file of the program and its tests is
# in the project's .clang-format style; names the files that are not.
set -euo pipefail
root=$1
cd "$root"
bad=()
while IFS= read -r -d '' file; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done < <(find app bench codecs documents picture registration settings tests thumbnail windows \
    -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if ((${#bad[@]})); then
    printf 'not in the .clang-format style (clang-format -i fixes it): %s\n' "${bad[@]}"
    exit 1
fi
