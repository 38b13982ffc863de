#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test in one
# CTest run: the rules natively under ASan/UBSan and libFuzzer, and the
# Windows builds under Wine (the 32-bit one under qemu-i386) in fresh prefixes
# with a private X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/wine32.sh" >/dev/null
"$root/tools/build.sh"

. "$root/tools/xvfb.sh"
trap stop_xvfb EXIT
start_xvfb
ctest --test-dir "${THUMBRIX_BUILD_DIR:-$root/build}/native" --output-on-failure -j2 "$@"
