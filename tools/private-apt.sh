# Sourced by the scripts that fetch Debian packages: apt with a configuration
# of its own in a folder under build/ (sources, lists, caches, status), so
# that nothing is written to the system's apt sources, lists or caches.
#
#   private_apt_init DIR < sources.list   sets DIR up with these sources
#   apt_private ARCH apt-get-arguments... runs apt-get on DIR's configuration
#   apt_cache_private ARCH arguments...   the same with apt-cache
#   machine_archives                      this machine's "URI SUITE COMPONENT"

machine_archives() {
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
        sort -u
}

private_apt_init() {
    private_apt_dir=$1
    mkdir -p "$1/lists/partial" "$1/archives/partial" "$1/etc/preferences.d"
    [ -f "$1/status" ] || : >"$1/status"
    cat >"$1/etc/sources.list"
}

apt_private() { apt_run apt-get "$@"; }
apt_cache_private() { apt_run apt-cache "$@"; }

apt_run() {  # tool, architecture, then the tool's arguments
    local tool=$1 arch=$2
    shift 2
    "$tool" -q -o Debug::NoLocking=1 -o APT::Sandbox::User=root \
        -o APT::Architecture="$arch" -o APT::Architectures::="$arch" \
        -o Dir::Etc::SourceList="$private_apt_dir/etc/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::Etc::Preferences=/dev/null -o Dir::Etc::PreferencesParts="$private_apt_dir/etc/preferences.d" \
        -o Dir::State::Lists="$private_apt_dir/lists" -o Dir::State::status="$private_apt_dir/status" \
        -o Dir::Cache="$private_apt_dir" -o Dir::Cache::archives="$private_apt_dir/archives" \
        -o APT::Install-Recommends=false "$@"
}
