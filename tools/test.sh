#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test in one
# CTest run: the rules natively under ASan/UBSan and libFuzzer, and the
# Windows build under Wine in a fresh prefix with a private X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh"

. "$root/tools/xvfb.sh"
trap stop_xvfb EXIT
start_xvfb
ctest --test-dir "${THUMBRIX_BUILD_DIR:-$root/build}/native" --output-on-failure -j2 "$@"
