#!/usr/bin/env bash
# wine-prefix.sh create|stop PREFIX
#   create: a new, empty Wine prefix (about 10 s), without crash dialogs, its
#           wineserver left running until stop
#   stop:   ends that prefix's wineserver and every program still running in it
# A 32-bit prefix: THUMBRIX_WINE names the 32-bit loader (tools/wine32.sh); the
# installed 64-bit wineserver serves both.
set -euo pipefail
action=$1
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=${THUMBRIX_WINE:-/usr/lib/wine/wine64}
case $action in
create)
    [ -d "$WINEPREFIX" ] && { /usr/lib/wine/wineserver64 -k 2>/dev/null || true; rm -rf "$WINEPREFIX"; }
    mkdir -p "$(dirname "$WINEPREFIX")"
    "$wine" wineboot -i
    # A crashing program must end, not wait for someone to close a dialog.
    "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
    # Xvfb has no window manager: a managed window that closes makes Wine wait
    # 2 s for a manager that never answers.
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
    /usr/lib/wine/wineserver64 -w
    # One server for the whole run: a server that exits a moment after each
    # program ends lets the next program, started just then, fail at once
    # with nothing written.
    /usr/lib/wine/wineserver64 -p </dev/null >/dev/null 2>&1
    # The services the first program starts live on with the server: started
    # here, they hold on to none of a test's output.
    "$wine" cmd /c exit 0 </dev/null >/dev/null 2>&1
    ;;
stop)
    /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    ;;
*)
    echo "usage: $0 create|stop PREFIX" >&2
    exit 2
    ;;
esac
