#!/usr/bin/env bash
# delay-import-lib.sh TRIPLE DLL OUTPUT
# Makes OUTPUT, an import library whose thunks load DLL (user32, ...) at the
# first call instead of at start-up. The functions are those of the MinGW-w64
# import library libDLL.a: a .def lists them, dlltool -y makes the library.
# On i686 the .def keeps the stdcall decoration (Name@8), so the symbols match
# what the compiler calls, and -k takes it off the names looked up in the DLL.
set -euo pipefail
triple=$1 dll=$2 output=$3
library=/usr/$triple/lib/lib$dll.a
[ -f "$library" ] || { echo "delay-import-lib.sh: no $library" >&2; exit 1; }
work=$output.work
rm -rf "$work"
mkdir -p "$work"

case $triple in
i686-*) prefix=__imp__ kill_at=(-k) ;;
*) prefix=__imp_ kill_at=() ;;
esac

# Functions have a thunk (T) beside their import pointer (I); data (only I)
# cannot be delay-loaded and is left out.
{
    printf 'LIBRARY %s.dll\nEXPORTS\n' "$dll"
    "$triple-nm" -g "$library" 2>/dev/null | awk -v prefix="$prefix" '
        $2 == "I" && index($3, prefix) == 1 { imported[substr($3, length(prefix) + 1)] = 1 }
        $2 == "T" { thunk[$3] = 1 }
        END {
            for (name in imported) {
                symbol = (prefix == "__imp__") ? "_" name : name
                if (symbol in thunk && name !~ /^[@?]/) print "    " name
            }
        }' | sort
} >"$work/$dll.def"

(cd "$work" && "$triple-dlltool" "${kill_at[@]}" -d "$dll.def" -D "$dll.dll" -y "lib$dll-delay.a" -t "$dll-delay")
# The i386 ld drops the code section of an import library member when no one
# calls its jump stub by name, as dllimport callers go through __imp_ only.
# Here the import slot itself starts out pointing at that stub, which loads
# the DLL: without the code flag the stub is kept, and .text$ still places
# it among the program's code.
case $triple in
i686-*) "$triple-objcopy" --rename-section '.text=.text$delay,alloc,load,readonly,contents' \
    "$work/lib$dll-delay.a" ;;
esac
mv "$work/lib$dll-delay.a" "$output"
rm -rf "$work"
