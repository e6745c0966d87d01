# shellcheck shell=bash
# Sourced by the archive tests: what unpacking an archive into an empty folder, as a user who
# downloaded it would, must give on every system.

fail() { printf '%s\n' "$@" >&2; exit 1; }

# Usage: unpack_as_a_user ARCHIVE WORK WANTED UNPACK [ARG...]
# Runs UNPACK in the empty folder WORK/downloads, which must then hold one folder named as ARCHIVE
# (less its suffix) and in it exactly WANTED, the paths below it, a folder's with a slash at its
# end, one a line in byte order. Prints that folder's path: tree=$(unpack_as_a_user ...).
unpack_as_a_user() {
    local archive=$1 work=$2 wanted=$3 top tree contents
    shift 3
    rm -rf "$work"
    mkdir -p "$work/downloads"
    (cd "$work/downloads" && "$@") >&2 || fail "cannot unpack $archive"

    top=$(basename "$archive")
    top=${top%.zip}
    top=${top%.tar.gz}
    [[ $(ls -A "$work/downloads") == "$top" ]] ||
        fail "$archive does not unpack into one folder named $top:" "$(ls -A "$work/downloads")"
    tree=$work/downloads/$top
    contents=$(cd "$tree" && find . -mindepth 1 \( -type d -printf '%p/\n' -o -printf '%p\n' \) |
        LC_ALL=C sort)
    [[ $contents == "$wanted" ]] || fail "$archive holds:" "$contents" "instead of:" "$wanted"
    echo "$tree"
}
