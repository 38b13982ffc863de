#!/usr/bin/env bash
# check-notices.sh NOTICES LIBRARY...
# The third-party notices shipped beside the program name each library it
# links, with the Debian source it was built from and a licence text below.
set -euo pipefail
notices=$1
shift
[ -s "$notices" ] || { echo "$notices: missing or empty"; exit 1; }
failed=0
for library in "$@"; do
    # The section: from the library's heading to the next rule line after it.
    section=$(awk -v library="$library" '
        /^={20,}$/ { if (inside && text) exit; next }
        index($0, library " ") == 1 && /\(Debian source package [^ ]+, version [^ )]+\)$/ { inside = 1; next }
        inside && NF { text++; print }' "$notices")
    if [ -z "$section" ]; then
        echo "$notices: no licence of $library"
        failed=1
    elif ! grep -qiE 'copyright|permission' <<<"$section"; then
        echo "$notices: the section of $library holds no copyright notice or permission"
        failed=1
    fi
done
((!failed)) && echo "$notices names $*"
