#!/usr/bin/env bash
# check-executable.sh OBJDUMP EXE FORMAT [DELAY-LOADED-DLL...]
# The program must start on a bare Windows: the expected PE format, the GUI
# subsystem, and no DLLs but the system's own (no MinGW run-time beside it).
# The DLLs named last must not be imported at load time: they are delay-loaded.
set -euo pipefail
objdump=$1 exe=$2 format=$3
shift 3
headers=$("$objdump" -p "$exe")
grep -q "file format $format" <<<"$headers" || { echo "$exe: not $format"; exit 1; }
grep -qE '^Subsystem\s+0*2\b' <<<"$headers" || { echo "$exe: not a GUI program"; exit 1; }
dlls=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers" | sort -u)
allowed='^(kernel32|user32|gdi32|gdiplus|comctl32|comdlg32|ole32|oleaut32|shlwapi|shell32|advapi32|msvcrt|api-ms-win-crt-[a-z0-9-]+)\.dll$'
foreign=$(grep -vE "$allowed" <<<"$dlls" || true)
[ -z "$foreign" ] || { echo "$exe needs DLLs that a bare Windows lacks: $foreign"; exit 1; }
for dll in "$@"; do
    ! grep -qx "$dll.dll" <<<"$dlls" || { echo "$exe imports $dll.dll at load time"; exit 1; }
done
echo "$exe: $format, GUI, imports: $(tr '\n' ' ' <<<"$dlls")"
