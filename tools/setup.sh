#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages; quiet
# when everything is there already.
set -euo pipefail

packages=(
    cmake ninja-build
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
    dpkg-dev nasm pkgconf
    libtiff-dev libspng-dev libjpeg62-turbo-dev libgif-dev zlib1g-dev
    libmupdf-dev libfreetype-dev libharfbuzz-dev libjbig2dec0-dev libopenjp2-7-dev libgumbo-dev libmujs-dev
    mupdf-tools fonts-dejavu-core
    clang clang-format libclang-rt-14-dev googletest
    wine64 xvfb xauth
    llvm
    locales
    "$@"
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
