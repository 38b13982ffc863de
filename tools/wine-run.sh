#!/usr/bin/env bash
# Runs a Windows program under Wine in $WINEPREFIX and passes on its exit code
# (Wine gives only the low byte; tests read the full code themselves).
# 64-bit Wine unless THUMBRIX_WINE names another loader (tools/wine32.sh).
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX to the test run prefix}"
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec "${THUMBRIX_WINE:-/usr/lib/wine/wine64}" "$@"
