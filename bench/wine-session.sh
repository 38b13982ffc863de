# Sourced by the benchmark's scripts: one Wine prefix of the benchmark's own
# (build/bench/wineprefix), a private X server as on a desktop, and one
# wineserver kept running meanwhile, so that no measured start pays for the
# server's and its services' start. The caller sets root, work and bin (the
# Windows build's programs), calls start_wine_session and traps EXIT with
# stop_wine_session.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

start_wine_session() {
    export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    . "$root/tools/xvfb.sh"
    start_xvfb
    [ -f "$WINEPREFIX/system.reg" ] || "$root/tools/wine-prefix.sh" create "$WINEPREFIX" >/dev/null 2>&1
    "$wineserver" -p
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
