#!/usr/bin/env bash
# debian-src.sh DIR PACKAGE
# Fetches Debian's source package PACKAGE and unpacks it under DIR with
# Debian's patches applied (dpkg-source -x); prints the unpacked folder. DIR
# keeps the package's .dsc and the files it lists, as a release ships them.
#
# Which version: the newest one the archive lists whose files can be had. A
# mirror may lack a security update's files: each file is taken from the
# version's own pool folder, else from wherever the archive keeps the same file
# (same name and SHA-256, as its signed index says: a security update shares
# its upstream tarball with the release), and a .dsc no pool serves is written
# from the index's entry (unsigned; the files it lists are checked). When a
# version's Debian files cannot be had at all, the next older version is
# taken, and said so: on stderr, and in DIR/PACKAGE.newer (the newest version
# listed), which the notices record; DIR/PACKAGE.newer is removed otherwise.
#
# apt runs on a configuration of its own in DIR/apt (see private-apt.sh):
# deb-src entries for the suites this machine installs from, nothing written
# to the system's apt sources.
#
# THUMBRIX_DEBIAN_SOURCES=FOLDER takes the package from FOLDER instead (a
# release's debian-sources/: the .dsc, its files and PACKAGE.newer), without
# apt and without the network; THUMBRIX_OFFLINE=1 makes any fetch an error.
set -euo pipefail
dir=$1 package=$2
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
cd "$dir"
# apt-get source unpacks into <package>-<upstream version>; only one is kept.
rm -rf "$package"-[0-9]* "$package"_* "$package.newer" apt-get-source.log

unpack() {  # DSC: unpacks it here and prints the folder
    local dsc=$1 unpacked
    dpkg-source -x "$dsc" >/dev/null 2>>apt-get-source.log ||
        { cat apt-get-source.log >&2; echo "debian-src.sh: dpkg-source -x $dsc failed" >&2; exit 1; }
    rm -f apt-get-source.log
    unpacked=$(find . -maxdepth 1 -type d -name "$package-[0-9]*" | head -1)
    [ -n "$unpacked" ] || { echo "debian-src.sh: $dsc unpacked nothing" >&2; exit 1; }
    echo "$dir/${unpacked#./}"
}

if [ -n "${THUMBRIX_DEBIAN_SOURCES:-}" ]; then
    from=$THUMBRIX_DEBIAN_SOURCES
    dscs=("$from/${package}"_*.dsc)
    [ ${#dscs[@]} = 1 ] && [ -f "${dscs[0]}" ] ||
        { echo "debian-src.sh: $from holds no single .dsc of $package" >&2; exit 1; }
    cp "${dscs[0]}" .
    # The files the .dsc lists (dpkg-source checks their sums).
    for name in $(awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $3 }' "${dscs[0]}"); do
        cp "$from/$name" . || { echo "debian-src.sh: $from lacks $name, which ${dscs[0]##*/} lists" >&2; exit 1; }
    done
    [ ! -f "$from/$package.newer" ] || cp "$from/$package.newer" .
    unpack "$(basename "${dscs[0]}")"
    exit
fi
[ "${THUMBRIX_OFFLINE:-0}" != 1 ] ||
    { echo "debian-src.sh: THUMBRIX_OFFLINE=1, and $package would be fetched from the archive" >&2; exit 1; }

. "$root/tools/private-apt.sh"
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

# The versions the archive lists, newest first.
source_versions() {
    apt_cache_private "$arch" madison "$package" 2>/dev/null |
        awk -F'|' '$3 ~ /Sources[ \t]*$/ { gsub(/[ \t]/, "", $2); print $2 }' | sort -u -V -r
}

# The index's entry of VERSION as a .dsc: the fields a .dsc has, the file
# list without the .dsc itself, each file's sums from the files fetched.
write_dsc() {
    local version=$1 dsc=$2 name
    apt_cache_private "$arch" showsrc "$package" 2>/dev/null |
        awk -v version="$version" '
            /^$/ { if (mine) exit; entry = ""; next }
            /^Version:/ { mine = ($2 == version) }
            { entry = entry $0 "\n" }
            END { printf "%s", entry }' |
        awk '/^(Files|Checksums-[^:]*|Directory|Priority|Section):/ { skip = 1; next }
             /^[^ ]/ { skip = 0 } !skip' |
        sed 's/^Package:/Source:/' >"$dsc.new"
    grep -q '^Version:' "$dsc.new" || { rm -f "$dsc.new"; return 1; }
    {
        echo "Checksums-Sha256:"
        for name in "${files[@]}"; do echo " $(sha256sum "$name" | cut -d' ' -f1) $(stat -c %s "$name") $name"; done
        echo "Files:"
        for name in "${files[@]}"; do echo " $(md5sum "$name" | cut -d' ' -f1) $(stat -c %s "$name") $name"; done
    } >>"$dsc.new"
    mv "$dsc.new" "$dsc"
}

# Every file of VERSION, each from the first place that has it with the
# checksum the index gives. Prints the .dsc's name.
fetch_version() {
    local version=$1 uris other url name hash candidates found dsc=""
    files=()
    uris=$(apt_private "$arch" source --print-uris "$package=$version" 2>/dev/null | grep "^'" || true)
    [ -n "$uris" ] || return 1
    other=$(for v in $(source_versions); do apt_private "$arch" source --print-uris "$package=$v" 2>/dev/null | grep "^'" || true; done)
    while read -r url name _ hash; do
        [ -n "$name" ] || continue
        url=${url//\'/} hash=${hash#SHA256:}
        case $name in *.dsc) dsc=$name ;; *) files+=("$name") ;; esac
        [ -f "$name" ] && [ "$(sha256sum "$name" | cut -d' ' -f1)" = "$hash" ] && continue
        candidates=$(printf '%s\n' "$url"; grep -F " $name " <<<"$other" | grep -F "SHA256:$hash" | cut -d"'" -f2)
        found=0
        for url in $candidates; do
            rm -f "$name"
            if /usr/lib/apt/apt-helper download-file "$url" "$name" "SHA256:$hash" >/dev/null 2>&1; then found=1; break; fi
        done
        if ((!found)); then
            case $name in
            *.dsc) ;;
            *.asc) files=("${files[@]:0:${#files[@]}-1}") ;;  # a signature is not needed to build
            *) echo "$package $version: the archive lists $name, but no pool serves it" >>apt-get-source.log
               return 1 ;;
            esac
        fi
    done <<<"$uris"
    [ -n "$dsc" ] || dsc=${package}_${version#*:}.dsc
    if [ ! -f "$dsc" ]; then
        write_dsc "$version" "$dsc" || return 1
        echo "debian-src.sh: $package $version: no pool serves its .dsc; written from the archive's index" >&2
    fi
    echo "$dsc"
}

compgen -G "$dir/apt/lists/*_Sources*" >/dev/null || apt_update
# An index older than the archive names files that are gone: update once then.
newest="" dsc=""
for attempt in 1 2; do
    versions=$(source_versions)
    newest=$(head -1 <<<"$versions")
    for version in $versions; do
        if dsc=$(fetch_version "$version"); then break 2; fi
        dsc=""
        rm -f "$package"_*
    done
    ((attempt == 2)) || apt_update
done
[ -n "$dsc" ] || { cat apt-get-source.log >&2 2>/dev/null; echo "debian-src.sh: no version of $package can be had" >&2; exit 1; }
version=$(sed -n 's/^Version: //p' "$dsc")
if [ "$version" != "$newest" ]; then
    echo "$newest" >"$package.newer"
    echo "debian-src.sh: $package: building $version; the archive lists $newest, whose files no pool of this mirror serves" >&2
fi
unpack "$dsc"
