#!/usr/bin/env bash
# debian-src.sh DIR PACKAGE
# Fetches Debian's source package PACKAGE (the version this machine's
# archives offer, with Debian's patches applied) and unpacks it under DIR;
# prints the unpacked folder. apt runs on a configuration of its own in
# DIR/apt (see private-apt.sh): deb-src entries for the suites this machine
# installs from, nothing written to the system's apt sources.
set -euo pipefail
dir=$1 package=$2
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/private-apt.sh"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

# The release's own suite first: apt takes a version listed twice (the
# release's, again in the security suite's index) from the first entry, and
# a mirror may lack the security suite's files.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
private_apt_init "$dir/apt" < <(machine_archives | while read -r uri suite component; do
    echo "$([ "$suite" = "$codename" ] && echo 0 || echo 1) deb-src $uri $suite $component"
done | sort -s -k1,1n | cut -d' ' -f2-)
[ -s "$dir/apt/etc/sources.list" ] || { echo "debian-src.sh: this machine names no apt archive" >&2; exit 1; }
arch=$(dpkg --print-architecture)

apt_update() { apt_private "$arch" update >/dev/null; }

# The versions the archive lists, newest first: a mirror may lack the files
# of the newest one (a security update) while the release's own are there.
source_versions() {
    apt_cache_private "$arch" madison "$package" 2>/dev/null |
        awk -F'|' '$3 ~ /Sources[ \t]*$/ { gsub(/[ \t]/, "", $2); print $2 }' | sort -u -V -r
}
fetch() {
    local version
    for version in $(source_versions); do
        apt_private "$arch" source "$package=$version" >/dev/null 2>>apt-get-source.log && return
    done
    return 1
}

compgen -G "$dir/apt/lists/*_Sources*" >/dev/null || apt_update
cd "$dir"
# apt-get source unpacks into <package>-<upstream version>; only one is kept.
rm -rf "$package"-[0-9]* "$package"_* apt-get-source.log
# An index older than the archive names files that are gone: update once then.
fetch || { apt_update && fetch; } || { cat apt-get-source.log >&2 2>/dev/null; exit 1; }
rm -f apt-get-source.log
unpacked=$(find . -maxdepth 1 -type d -name "$package-[0-9]*" | head -1)
[ -n "$unpacked" ] || { echo "debian-src.sh: apt-get source $package unpacked nothing" >&2; exit 1; }
echo "$dir/${unpacked#./}"
