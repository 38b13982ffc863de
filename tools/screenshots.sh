#!/usr/bin/env bash
# Takes pictures of the settings dialog in both languages for docs/tests.md:
#   docs/images/settings-de.png   Thumbrix.exe /CONFIG /LANG=DE
#   docs/images/settings-en.png   Thumbrix.exe /CONFIG /LANG=EN
#   docs/images/settings-en-192dpi.png   the same on a screen of 192 DPI
# It builds the 64-bit program, runs it under Wine in a fresh prefix on a
# private X server, and stops and removes what it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${THUMBRIX_BUILD_DIR:-$root/build}
out=$root/docs/images

# Wine's own fonts give the dialog its usual look (Tahoma, the caption glyphs).
"$root/tools/setup.sh" imagemagick xdotool fonts-wine
"$root/tools/build.sh" win64 >/dev/null

. "$root/tools/xvfb.sh"
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/thumbrix-screenshots.XXXXXX)/prefix
cleanup() {
    "$root/tools/wine-prefix.sh" stop "$WINEPREFIX"
    stop_xvfb
    rm -rf "$(dirname "$WINEPREFIX")"
}
trap cleanup EXIT
start_xvfb
"$root/tools/wine-prefix.sh" create "$WINEPREFIX" >/dev/null 2>&1
# This Wine does not find the fonts of fonts-wine by itself; the caption
# buttons need its Marlett.
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
# No window manager runs here (the prefix's windows are unmanaged): let Wine
# draw the caption and frame itself.
"$root/tools/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null

mkdir -p "$out"
shoot() {  # language, caption, picture, screen DPI
    local language=$1 caption=$2 picture=$3 dpi=$4 window=
    # Wine gives a program the DPI of LogPixels when it starts.
    "$root/tools/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
    "$root/tools/wine-run.sh" "$build/win64/bin/Thumbrix.exe" /CONFIG "/LANG=$language" &
    local program=$!
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "no window \"$caption\"" >&2; return 1; }
    # A click on the caption makes it the active window, as a user would see it.
    xdotool mousemove --window "$window" 60 8 click 1 mousemove 0 0
    sleep 1  # let it paint
    import -window "$window" "$picture"
    # Closed as by its close box: nothing is stored.
    "$root/tools/wine-run.sh" taskkill /IM Thumbrix.exe >/dev/null
    wait "$program"
    echo "$picture"
}
shoot DE "Thumbrix Testen" "$out/settings-de.png" 96
shoot EN "Thumbrix Test" "$out/settings-en.png" 96
shoot EN "Thumbrix Test" "$out/settings-en-192dpi.png" 192
