#!/usr/bin/env bash
# debian-src.sh DIR PACKAGE
# Fetches Debian's source package PACKAGE (the version this machine's
# archives offer, with Debian's patches applied) and unpacks it under DIR;
# prints the unpacked folder. apt runs on a configuration of its own in
# DIR/apt (see private-apt.sh): deb-src entries for the suites this machine
# installs from, nothing written to the system's apt sources.
# --newest: only the newest version the archive lists (a security update
# above all): a file its pool lacks is taken from wherever the archive keeps
# the same file (same name and SHA-256, as its signed index says), and when
# one cannot be had at all the script stops rather than build an older one.
set -euo pipefail
newest=0
[ "${1:-}" != --newest ] || { newest=1; shift; }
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

# Every file of the newest version, each from the first place that has it with
# the checksum the index gives: the version's own pool folder, then the folders
# of the other versions (a security update shares its upstream tarball with
# the release). Without its .dsc, the package is unpacked as dpkg-source does
# for the "3.0 (quilt)" format: upstream tarball, Debian tarball, patches.
fetch_newest() {
    local version uris other url name hash candidates found
    version=$(source_versions | head -1)
    [ -n "$version" ] || { echo "debian-src.sh: the archive lists no source of $package" >>apt-get-source.log; return 1; }
    apt_private "$arch" source "$package=$version" >/dev/null 2>>apt-get-source.log && return
    uris=$(apt_private "$arch" source --print-uris "$package=$version" 2>/dev/null | grep "^'" || true)
    other=$(for v in $(source_versions); do apt_private "$arch" source --print-uris "$package=$v" 2>/dev/null | grep "^'" || true; done)
    while read -r url name _ hash; do
        [ -n "$name" ] || continue
        url=${url//\'/} hash=${hash#SHA256:}
        [ -f "$name" ] && [ "$(sha256sum "$name" | cut -d' ' -f1)" = "$hash" ] && continue
        candidates=$(printf '%s\n' "$url"; grep -F " $name " <<<"$other" | grep -F "SHA256:$hash" | cut -d"'" -f2)
        found=0
        for url in $candidates; do
            rm -f "$name"
            if /usr/lib/apt/apt-helper download-file "$url" "$name" "SHA256:$hash" >/dev/null 2>&1; then found=1; break; fi
        done
        if ((!found)); then
            case $name in
            *.dsc) continue ;;
            *) echo "debian-src.sh: $package $version: the archive lists $name but no pool gives it; not building an older version" >>apt-get-source.log
               return 1 ;;
            esac
        fi
    done <<<"$uris"
    local dsc
    dsc=$(grep -o "[^ ]*_${version#*:}.dsc" <<<"$uris" | head -1 || true)
    if [ -n "$dsc" ] && [ -f "$dsc" ]; then
        dpkg-source -x "$dsc" >/dev/null 2>>apt-get-source.log
        return
    fi
    local upstream=${version#*:}
    upstream=${upstream%-*}
    local to=$package-$upstream orig debian patch
    orig=$(ls "${package}_${upstream}".orig.tar.* | grep -v '\.asc$' | head -1)
    debian=$(ls "${package}_${version#*:}".debian.tar.* | head -1)
    mkdir -p "$to"
    tar -xf "$orig" -C "$to" --strip-components=1
    tar -xf "$debian" -C "$to"
    if [ -f "$to/debian/patches/series" ]; then
        while read -r patch _; do
            case $patch in ''|'#'*) continue ;; esac
            patch -s -p1 -d "$to" <"$to/debian/patches/$patch" >>apt-get-source.log 2>&1 || return 1
        done <"$to/debian/patches/series"
    fi
}

compgen -G "$dir/apt/lists/*_Sources*" >/dev/null || apt_update
cd "$dir"
# apt-get source unpacks into <package>-<upstream version>; only one is kept.
rm -rf "$package"-[0-9]* "$package"_* apt-get-source.log
# An index older than the archive names files that are gone: update once then.
if ((newest)); then
    fetch_newest || { apt_update && fetch_newest; } || { cat apt-get-source.log >&2 2>/dev/null; exit 1; }
else
    fetch || { apt_update && fetch; } || { cat apt-get-source.log >&2 2>/dev/null; exit 1; }
fi
rm -f apt-get-source.log
unpacked=$(find . -maxdepth 1 -type d -name "$package-[0-9]*" | head -1)
[ -n "$unpacked" ] || { echo "debian-src.sh: apt-get source $package unpacked nothing" >&2; exit 1; }
echo "$dir/${unpacked#./}"
