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

# Usage: expect_checksum_beside ARCHIVE
# The release hands out ARCHIVE.sha256 with the archive: it must stand beside it, name the archive
# alone, by its file name, and verify it as a user checks a download.
expect_checksum_beside() {
    local archive=$1 name
    name=$(basename "$archive")
    [[ -f $archive.sha256 ]] || fail "no $name.sha256 beside $archive"
    [[ $(cat "$archive.sha256") =~ ^[0-9a-f]{64}\ [\ *]"$name"$ ]] ||
        fail "$name.sha256 does not name $name alone:" "$(cat "$archive.sha256")"
    (cd "$(dirname "$archive")" && sha256sum --check --strict "$name.sha256") >&2 ||
        fail "$name.sha256 does not verify $name"
}

# Usage: expect_readme TREE README
# The README at the top of the unpacked TREE must be README, byte for byte: the one written for the
# archive's own system.
expect_readme() {
    cmp "$1/README.txt" "$2" >&2 || fail "the archive's README.txt is not $2"
}
