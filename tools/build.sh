#!/usr/bin/env bash
# Builds the 64-bit and 32-bit Windows programs and the native test build.
#   build/win64/bin/Thumbrix.exe   (run here under Wine)
#   build/win32/bin/Thumbrix.exe   (run here under 32-bit Wine and qemu-i386, tools/wine32.sh)
#   build/native                   (the rules under ASan/UBSan, the fuzzer, and the CTest run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${THUMBRIX_BUILD_DIR:-$root/build}

configure() {  # folder, then cmake arguments
    local dir=$1; shift
    cmake -S "$root" -B "$build/$dir" -G Ninja "$@" >/dev/null
}
# The picture codecs and the document libraries for both Windows builds
# (built once, then cached).
"$root/tools/build-codecs.sh"
"$root/tools/build-documents.sh"
configure win64 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" \
    -DTHUMBRIX_CODECS_DIR="$build/codecs/x86_64-w64-mingw32" -DTHUMBRIX_DOCUMENTS_DIR="$build/documents/x86_64-w64-mingw32"
configure win32 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
    -DTHUMBRIX_CODECS_DIR="$build/codecs/i686-w64-mingw32" -DTHUMBRIX_DOCUMENTS_DIR="$build/documents/i686-w64-mingw32"
configure native -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTHUMBRIX_SANITIZE=ON -DTHUMBRIX_WINDOWS_BUILD_DIR="$build/win64" -DTHUMBRIX_WIN32_BUILD_DIR="$build/win32" \
    -DTHUMBRIX_WINE32="$("$root/tools/wine32.sh" --path)"

for dir in "${@:-win64 win32 native}"; do
    for d in $dir; do cmake --build "$build/$d"; done
done
