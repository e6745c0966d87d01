#!/usr/bin/env bash
# Usage: web_zip_test.sh ZIP WORK README CMAKE
# Checks the .sha256 file beside the page's .zip, then unpacks it into an empty folder, as a user
# who downloaded it would: one folder named as the zip, with README as README.txt beside the page's
# own files and nothing else. Moves the tree to WORK/moved, where the page's tests open it from
# disk.
set -euo pipefail

zip=$1 work=$2 readme=$3 cmake=$4
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=tests/packaging/unpack_as_a_user.sh
. "$here/unpack_as_a_user.sh"

expect_checksum_beside "$zip"
tree=$(unpack_as_a_user "$zip" "$work" './README.txt
./index.html
./ordered-set-demo.js
./page.css
./what-you-see.en.html
./what-you-see.zh.html' "$cmake" -E tar xf "$zip")
expect_readme "$tree" "$readme"
mv "$tree" "$work/moved"
echo "unpacked into $work/moved"
