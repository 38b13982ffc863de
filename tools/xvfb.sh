# Sourced by the scripts that need windows: start_xvfb starts a private X
# server and exports DISPLAY; stop_xvfb ends it. The caller traps EXIT.
start_xvfb() {
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    THUMBRIX_XVFB_PID=$!
    for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
    done
    export DISPLAY=":$n"
}
stop_xvfb() {
    if [ -n "${THUMBRIX_XVFB_PID:-}" ]; then
        kill "$THUMBRIX_XVFB_PID" 2>/dev/null || true
        wait "$THUMBRIX_XVFB_PID" 2>/dev/null || true
        THUMBRIX_XVFB_PID=
    fi
}
