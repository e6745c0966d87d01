#!/usr/bin/env bash
# Usage: linux_archive_test.sh ARCHIVE WORK EXPECTED README
# Checks the .sha256 file beside the .tar.gz, then unpacks it into an empty folder, as a user who
# downloaded it would, and checks what it holds: one folder named as the archive, the command alone
# in bin/, README as README.txt, and programs that are either fully static or scripts for /bin/sh. Then moves the tree to WORK/moved, where the
# tests at a terminal find it, and runs bin/ordered-set-demo without a terminal, as typed and
# through a link, with nothing but the system's folders on PATH.
set -euo pipefail

archive=$1 work=$2 expected=$3 readme=$4
expect_program_bytes=$(dirname "${BASH_SOURCE[0]}")/../support/expect_program_bytes.sh
# shellcheck source=tests/packaging/unpack_as_a_user.sh
. "$(dirname "${BASH_SOURCE[0]}")/unpack_as_a_user.sh"

expect_checksum_beside "$archive"
tree=$(unpack_as_a_user "$archive" "$work" './README.txt
./bin/
./bin/ordered-set-demo
./libexec/
./libexec/ordered-set-demo/
./libexec/ordered-set-demo/ordered-set-demo
./libexec/ordered-set-demo/pause
./libexec/ordered-set-demo/run-as-gbk-console' tar -xzf "$archive")

for file in "$tree"/bin/* "$tree"/libexec/ordered-set-demo/*; do
    [[ -x $file ]] || fail "$file is not executable"
    if [[ $(head -c 4 "$file") == $'\x7fELF' ]]; then
        linkage=$(ldd "$file" 2>&1 || true) # ldd fails on the programs it has nothing to say about
        [[ $linkage == *'not a dynamic executable'* ]] || fail "$file loads shared libraries:" "$linkage"
    elif [[ $(head -n 1 "$file") != '#!/bin/sh' ]]; then
        fail "$file is neither a static program nor a script for /bin/sh"
    fi
done
expect_readme "$tree" "$readme"

mv "$tree" "$work/moved"
mkdir "$work/links"
ln -s "$work/moved/bin/ordered-set-demo" "$work/links/ordered-set-demo"
for command in "$work/moved/bin/ordered-set-demo" "$work/links/ordered-set-demo"; do
    echo "-- ${command#"$work/"}"
    bash "$expect_program_bytes" "$expected" env PATH=/usr/bin:/bin "$command"
done
