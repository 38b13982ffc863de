# Sourced by the benchmark's scripts: one Wine prefix of the benchmark's own
# (build/bench/wineprefix), a private X server as on a desktop, and one
# wineserver kept running meanwhile, so that no measured start pays for the
# server's and its services' start. The caller sets root, work and bin (the
# Windows build's programs), calls start_wine_session and traps EXIT with
# stop_wine_session. With THUMBRIX_WINE set to the 32-bit loader
# (tools/wine32.sh), the prefix is build/bench/wineprefix32, a 32-bit one.
wine=${THUMBRIX_WINE:-/usr/lib/wine/wine64}
wineserver=/usr/lib/wine/wineserver64

start_wine_session() {
    local prefix=$work/wineprefix
    [ "$wine" = /usr/lib/wine/wine64 ] || prefix=$work/wineprefix32
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" THUMBRIX_WINE=$wine
    . "$root/tools/xvfb.sh"
    start_xvfb
    # A prefix made now comes with its server running for good already.
    if [ -f "$WINEPREFIX/system.reg" ]; then
        "$wineserver" -p
    else
        "$root/tools/wine-prefix.sh" create "$WINEPREFIX" >/dev/null 2>&1
    fi
    # The services this first program starts live on with the server: they
    # must not hold on to the caller's output.
    "$wine" "$bin/BenchEmpty.exe" </dev/null >/dev/null 2>&1
}

stop_wine_session() {
    "$wineserver" -k 2>/dev/null || true
    stop_xvfb
}

# The Windows form of a Unix path (Wine's drive Z: is the root).
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
