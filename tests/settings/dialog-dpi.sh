#!/usr/bin/env bash
# dialog-dpi.sh TESTS.EXE PREFIX
# Runs the settings dialog's DPI test at 96 and at 192 DPI. Wine gives a
# process the screen DPI of the prefix's LogPixels when it starts, so the
# test makes a prefix of its own, sets it before each run, and removes the
# prefix after. THUMBRIX_WINE names the loader (tools/wine32.sh for 32 bits).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tests=$1
export WINEPREFIX=$2
trap '"$root/tools/wine-prefix.sh" stop "$WINEPREFIX"; rm -rf "$WINEPREFIX"' EXIT
"$root/tools/wine-prefix.sh" create "$WINEPREFIX" >/dev/null 2>&1
for dpi in 96 192; do
    "$root/tools/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
    THUMBRIX_TEST_DPI=$dpi "$root/tools/wine-run.sh" "$tests" --gtest_filter='SettingsDialogDpi.*'
done
