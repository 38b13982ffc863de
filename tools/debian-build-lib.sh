# debian-build-lib.sh: sourced by the scripts that build third-party libraries
# from Debian's source packages with the MinGW-w64 compilers. The caller sets
#   root cache          the repository, and the folder of sources and builds
#   prefix triple arch cc jobs optimise   the library folder and the compiler
#   licences notices_title               what write_notices lists, and its heading
#   notices_statements  (optional) a function printing the notices' own statements

# The unpacked source of Debian's PACKAGE, fetched on first use, and again
# when the .dsc that a release ships beside it is missing.
source_dir() {
    local package=$1 stamp=$cache/src/$1.stamp
    if [ ! -f "$stamp" ] || [ ! -d "$(cat "$stamp")" ] || ! compgen -G "$cache/src/${package}_*.dsc" >/dev/null; then
        mkdir -p "$cache/src"
        "$root/tools/debian-src.sh" "$cache/src" "$package" >"$stamp.new"
        mv "$stamp.new" "$stamp"
    fi
    cat "$stamp"
}

# Keeps the package's own licence files in PREFIX/share/licenses/PACKAGE,
# with the name the notices give the library and the Debian version built
# (and the newer one the archive lists, when its files could not be had).
# A file named header:FILE stands for FILE's leading comment: the notice of
# a source file whose holder the package's licence files do not name; one
# that gives its licence only as "SPDX-License-Identifier: MIT" gets the MIT
# licence's text after it.
keep_licences() {
    local package=$1 name=$2 src
    shift 2
    src=$(source_dir "$package")
    local to=$prefix/share/licenses/$package file newer=""
    rm -rf "$to"
    mkdir -p "$to"
    for file in "$@"; do
        case $file in
        header:*) source_header "$src/${file#header:}" >"$to/$(basename "${file#header:}").notice" ;;
        *) cp "$src/$file" "$to/" ;;
        esac
    done
    [ ! -f "$cache/src/$package.newer" ] || newer=$(cat "$cache/src/$package.newer")
    printf '%s %s\n%s\n%s\n' "$name" "$(basename "$src" | sed -e "s/^$package-//" -e "s/[.+~]dfsg.*//" -e "s/+ds[0-9]*$//")" \
        "$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)" "$newer" >"$to/ABOUT"
}

# FILE's leading comment block (/* ... */ or // lines), without the comment marks.
source_header() {
    local file=$1
    printf '%s:\n\n' "$(basename "$file")"
    awk 'NR == 1 && /^\/\// { slashes = 1 }
         slashes { if (!/^\/\//) exit; sub(/^\/\/[*\/ ]*\/?/, ""); print; next }
         NR == 1 && /^\/\*/ { inside = 1 }
         inside { done = /\*\//; sub(/^\/\*+ ?/, ""); sub(/^ ?\*+\/? ?/, ""); sub(/ *\*\/.*$/, ""); print; if (done) exit }' "$file" |
        sed -e '/./,$!d' -e '/^[[:space:]]*$/{N;/^\n$/D}'
    if grep -q 'SPDX-License-Identifier: MIT' "$file" && ! grep -q 'Permission is hereby granted' "$file"; then
        sed -n '/^Permission is hereby granted/,$p' "$root/LICENSE"
    fi
}

# PREFIX/THIRD-PARTY-NOTICES.txt: every library's licence, from the files
# kept, after the caller's own statements (notices_statements, optional: the
# credits that some licences ask the documentation of a program to give).
# A library built older than the newest version the archive lists is said so
# here, on stderr, in every build.
write_notices() {
    local notices=$prefix/THIRD-PARTY-NOTICES.txt rule entry package file newer
    rule=$(printf '=%.0s' {1..78})
    {
        echo "$notices_title"
        echo "Each library's copyright notice and licence follow."
        if declare -F notices_statements >/dev/null; then
            printf '\n'
            notices_statements
        fi
        for entry in "${licences[@]}"; do
            package=${entry%% *}
            local about=$prefix/share/licenses/$package/ABOUT
            printf '\n%s\n%s (Debian source package %s, version %s)\n%s\n' "$rule" \
                "$(sed -n 1p "$about")" "$package" "$(sed -n 2p "$about")" "$rule"
            newer=$(sed -n 3p "$about")
            if [ -n "$newer" ]; then
                printf '\nBuilt from version %s: the archive also lists %s, whose files could not be had.\n' \
                    "$(sed -n 2p "$about")" "$newer"
                echo "$(basename "$0"): $package for $triple is version $(sed -n 2p "$about"); the archive lists $newer, whose files could not be had" >&2
            fi
            for file in "$prefix/share/licenses/$package"/*; do
                [ "$(basename "$file")" = ABOUT ] && continue
                printf '\n'
                cat "$file"
            done
        done
    } >"$notices.new"
    if cmp -s "$notices.new" "$notices"; then rm "$notices.new"; else mv "$notices.new" "$notices"; fi
}

# Compiles C FILES... of SRC into PREFIX/lib/libNAME.a.
archive() {
    local name=$1 src=$2 prefix=$3 work=$4
    shift 4
    local cflags=() files=()
    while (($#)) && [ "$1" != -- ]; do cflags+=("$1"); shift; done
    shift
    files=("$@")
    rm -rf "$work" "$work.log"
    mkdir -p "$work" "$prefix/lib"
    local file objects=() pids=() pid failed=0
    for file in "${files[@]}"; do
        objects+=("$work/$(basename "${file%.c}").o")
        "$cc" "${optimise[@]}" "${cflags[@]}" -c "$src/$file" -o "${objects[-1]}" 2>>"$work.log" &
        pids+=($!)
        if ((${#pids[@]} >= jobs)); then wait "${pids[0]}" || failed=1; pids=("${pids[@]:1}"); fi
    done
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    ((!failed)) || { tail -40 "$work.log" >&2; return 1; }
    rm -f "$prefix/lib/lib$name.a"
    "$triple-ar" rcs "$prefix/lib/lib$name.a" "${objects[@]}"
}

cmake_build() {  # SRC WORK [cmake options...]: configures and builds in WORK
    local src=$1 work=$2
    shift 2
    rm -rf "$work"
    cmake -S "$src" -B "$work" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-$arch.cmake" "$@" >"$work.log" 2>&1 ||
        { cat "$work.log" >&2; return 1; }
}

# Builds LIBRARY (its build_LIBRARY function) from Debian's PACKAGE into
# PREFIX unless its stamp already records this very build (the caller's
# stamp_text: source version, compiler, recipe). LABEL names the caller in
# what is printed.
build_stamped() {
    local label=$1 library=$2 package=$3 stamp text started
    stamp=$prefix/stamps/$library
    text=$(stamp_text "$library" "$package")
    [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$text" ] && return
    started=$SECONDS
    rm -f "$stamp"
    "build_$library"
    printf '%s\n' "$text" >"$stamp"
    echo "$label: $library for $triple built in $((SECONDS - started)) s"
}
