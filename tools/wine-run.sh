#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine in $WINEPREFIX and passes on its
# exit code (Wine gives only the low byte; tests read the full code themselves).
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX to the test run prefix}"
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec /usr/lib/wine/wine64 "$@"
