#!/usr/bin/env bash
# debian-src.sh DIR PACKAGE
# Fetches Debian's source package PACKAGE (the version this machine's
# archive offers, with Debian's patches applied) and unpacks it under DIR;
# prints the unpacked folder. Adds deb-src entries for the configured
# Debian archive first when apt knows no source indexes yet.
set -euo pipefail
dir=$1 package=$2
sources_dir=/etc/apt/sources.list.d/thumbrix-deb-src

have_source_indexes() {
    compgen -G '/var/lib/apt/lists/*_Sources*' >/dev/null
}

apt_update() {  # another apt run may hold the lists lock for a while
    local try
    for try in 1 2 3 4 5 6; do
        apt-get update -q >/dev/null && return
        sleep 10
    done
    apt-get update -q
}

# This Debian release's deb entries as deb-src: the deb822 stanzas and the
# one-line entries whose suite starts with the release's code name.
release_deb822() {
    shopt -s nullglob
    local files=(/etc/apt/sources.list.d/*.sources)
    shopt -u nullglob
    ((${#files[@]})) || return 0
    awk -v codename="$codename" -v ours="$sources_dir" '
        FNR == 1 { flush(); skip = index(FILENAME, ours) == 1 }
        skip { next }
        function flush() {
            if (stanza != "" && types ~ /(^|[ \t])deb([ \t]|$)/ && suites ~ ("(^|[ \t])" codename "([-/ \t]|$)"))
                printf "%sTypes: deb-src\n%s", (printed++ ? "\n" : ""), stanza
            stanza = ""; types = ""; suites = ""
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^Types:/ { types = substr($0, 7); next }
        /^Suites:/ { suites = substr($0, 8) }
        { stanza = stanza $0 "\n" }
        END { flush() }
    ' "${files[@]}"
}
release_one_line() {
    shopt -s nullglob
    local files=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
    shopt -u nullglob
    ((${#files[@]})) || return 0
    grep -h -s -E "^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?[^[:space:]]+[[:space:]]+$codename([-/][^[:space:]]*)?[[:space:]]" \
        "${files[@]}" | sed 's/^deb/deb-src/' || true
}

if ! have_source_indexes; then
    if ! compgen -G "$sources_dir.*" >/dev/null; then
        [ "$(id -u)" = 0 ] || { echo "debian-src.sh: apt knows no deb-src entries; run as root once to add them" >&2; exit 1; }
        codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
        [ -n "$codename" ] || { echo "debian-src.sh: no Debian code name in /etc/os-release" >&2; exit 1; }
        header='# Debian source packages, for the picture codecs that tools/build-codecs.sh builds.'
        deb822=$(release_deb822) one_line=$(release_one_line)
        [ -z "$deb822" ] || printf '%s\n%s\n' "$header" "$deb822" >"$sources_dir.sources"
        [ -z "$one_line" ] || printf '%s\n%s\n' "$header" "$one_line" >"$sources_dir.list"
        [ -n "$deb822$one_line" ] || { echo "debian-src.sh: found no $codename archive in /etc/apt" >&2; exit 1; }
    fi
    apt_update
fi

# The versions the archive lists, newest first: a mirror may lack the files
# of the newest one (a security update) while the release's own are there.
source_versions() {
    apt-cache madison "$package" | awk -F'|' '$3 ~ /Sources[ \t]*$/ { gsub(/[ \t]/, "", $2); print $2 }' |
        sort -u -V -r
}
fetch() {
    local version
    for version in $(source_versions); do
        apt-get source -q "$package=$version" >/dev/null 2>>apt-get-source.log && return
    done
    return 1
}

mkdir -p "$dir"
cd "$dir"
# apt-get source unpacks into <package>-<upstream version>; only one is kept.
rm -rf "$package"-[0-9]* "$package"_* apt-get-source.log
# An index older than the archive names files that are gone: update once then.
fetch || { apt_update && fetch; } || { cat apt-get-source.log >&2; exit 1; }
rm -f apt-get-source.log
unpacked=$(find . -maxdepth 1 -type d -name "$package-[0-9]*" | head -1)
[ -n "$unpacked" ] || { echo "debian-src.sh: apt-get source $package unpacked nothing" >&2; exit 1; }
echo "$dir/${unpacked#./}"
