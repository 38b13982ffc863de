#!/usr/bin/env bash
# Prepares a runner for the 32-bit Windows build and prints its path
# (--path: prints it only):
#   build/wine32/root/usr/lib/wine/wine32-qemu PROGRAM.exe [ARGS...]
# This machine runs no 32-bit code natively, so Debian's own 32-bit Wine (the
# version of the installed wine64) runs under a static qemu-i386 from the
# backports suite of the configured mirror; the installed 64-bit wineserver
# serves it. Nothing is installed in the system: the packages are fetched with
# a private apt configuration and unpacked under build/. Kept until removed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${THUMBRIX_BUILD_DIR:-$root/build}/wine32
tree=$dir/root
launcher=$tree/usr/lib/wine/wine32-qemu

if [ "${1:-}" = --path ] || { [ -x "$launcher" ] && [ -f "$dir/ready" ]; }; then
    echo "$launcher"
    exit 0
fi
echo "Preparing the 32-bit Wine runner in $dir" >&2
rm -rf "$dir"
mkdir -p "$tree"
. "$root/tools/private-apt.sh"

# The machine's own mirrors and suites; backports is the base suite's sibling.
. /etc/os-release
codename=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
private_apt_init "$dir/apt" < <(machine_archives | while read -r uri suite component; do
    echo "deb $uri $suite $component"
    if [ "$suite" = "$codename" ]; then echo "deb $uri $codename-backports $component"; fi
done | sort -u)
grep -q -- "-backports" "$dir/apt/etc/sources.list" ||
    { echo "no apt source carries the suite $codename" >&2; exit 1; }

# 32-bit Wine: the whole i386 closure of wine32, as the installed wine64's version.
wine_version=$(dpkg-query -W -f='${Version}' wine64)
apt_private i386 update >/dev/null
apt_private i386 install -y --download-only "wine32=$wine_version" "libwine=$wine_version" >/dev/null

# qemu-i386, statically linked, from backports: the base suite's qemu takes
# Wine's fixed-address reservations as hints, which makes every start slow.
apt_private amd64 update >/dev/null
(cd "$dir/apt/archives" && apt_private amd64 download "qemu-user/$codename-backports" >/dev/null)

for deb in "$dir"/apt/archives/*.deb; do
    dpkg-deb -x "$deb" "$tree"
done
rm -rf "$dir/apt"
qemu=$(find "$tree/usr/bin" -name 'qemu-i386*' -type f | sort | head -n1)
# A dynamic qemu would need the host's libraries inside the tree.
    ldd "$qemu" 2>&1 | grep -Eq 'not a dynamic|statically linked' || { echo "$qemu is not static" >&2; exit 1; }

# What libwine's install script does: a Wine builtin copy of MinGW zlib.
windows_dir=$tree/usr/lib/i386-linux-gnu/wine/i386-windows
zlib=$(ls "$tree"/usr/i686-w64-mingw32/lib/zlib*.dll | head -n1)
{
    head -c 64 "$zlib"
    printf 'Wine builtin DLL'
    head -c 16 /dev/zero
    tail -c +97 "$zlib"
} >"$windows_dir/$(basename "$zlib")"

# FreeType and X11 are loaded with dlopen: give the tree its own linker cache.
mkdir -p "$tree/etc"
: >"$tree/etc/ld.so.conf"
printf '%s\n' /lib/i386-linux-gnu /usr/lib/i386-linux-gnu >"$tree/etc/ld.so.conf"
ldconfig -r "$tree"

# Wine starts every new Windows process through the folder of its own binary
# under its argv[0] name, so the launcher sits beside it and gives that name.
cat >"$launcher" <<EOF
#!/bin/sh
export WINELOADERNOEXEC=1 WINEARCH=win32
export WINESERVER=\${WINESERVER:-/usr/lib/wine/wineserver64}
exec "$qemu" -0 "\$0" -L "$tree" "$tree/usr/lib/wine/wine" "\$@"
EOF
chmod +x "$launcher"
touch "$dir/ready"
echo "$launcher"
