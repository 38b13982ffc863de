#!/usr/bin/env bash
# Builds the 64-bit and 32-bit Windows programs and the native test build.
#   build/win64/bin/Thumbrix.exe   (run here under Wine)
#   build/win32/bin/Thumbrix.exe   (built and linked, not run: no 32-bit code runs here)
#   build/native                   (the rules under ASan/UBSan, the fuzzer, and the CTest run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${THUMBRIX_BUILD_DIR:-$root/build}

configure() {  # folder, then cmake arguments
    local dir=$1; shift
    cmake -S "$root" -B "$build/$dir" -G Ninja "$@" >/dev/null
}
# The picture codecs for both Windows builds (built once, then cached).
"$root/tools/build-codecs.sh"
configure win64 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" \
    -DTHUMBRIX_CODECS_DIR="$build/codecs/x86_64-w64-mingw32"
configure win32 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
    -DTHUMBRIX_CODECS_DIR="$build/codecs/i686-w64-mingw32"
configure native -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTHUMBRIX_SANITIZE=ON -DTHUMBRIX_WINDOWS_BUILD_DIR="$build/win64" -DTHUMBRIX_WIN32_BUILD_DIR="$build/win32"

for dir in "${@:-win64 win32 native}"; do
    for d in $dir; do cmake --build "$build/$d"; done
done
