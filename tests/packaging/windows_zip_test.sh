#!/usr/bin/env bash
# Usage: windows_zip_test.sh ZIP WORK EXPECTED README CMAKE OBJDUMP WINE [ARG...]
# Checks the .sha256 file beside the .zip, then unpacks it into an empty folder, as a user who
# downloaded it would, and checks what it holds: one folder named as the zip, with README as
# README.txt and, in bin/, the .exe, which imports only Windows' own DLLs, and
# run-as-gbk-console.cmd with CRLF line ends, without which cmd misreads its labels. Then moves the tree and runs the .exe under Wine
# without a console, alone and through the .cmd: status 0, nothing on standard error, and the
# program's eight lines first, with the carriage returns of the C runtime's text mode. What the
# command interpreter's pause writes after them is its own affair.
set -euo pipefail

zip=$1 work=$2 expected=$3 readme=$4 cmake=$5 objdump=$6
shift 6
wine=("$@")
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=tests/packaging/unpack_as_a_user.sh
. "$here/unpack_as_a_user.sh"

expect_checksum_beside "$zip"
tree=$(unpack_as_a_user "$zip" "$work" './README.txt
./bin/
./bin/ordered-set-demo.exe
./bin/run-as-gbk-console.cmd' "$cmake" -E tar xf "$zip")
"$cmake" -D PROGRAM="$tree/bin/ordered-set-demo.exe" -D TOOL=objdump -D TOOL_COMMAND="$objdump" \
    -P "$here/../windows/imports_only_system_dlls.cmake"
expect_readme "$tree" "$readme"
launcher=$tree/bin/run-as-gbk-console.cmd
# Every line ends in CR LF, the last one too: the file as it would be with CR LF put back on each
# line is the file itself.
LC_ALL=C sed 's/\r$//; s/$/\r/' "$launcher" | cmp - "$launcher" >&2 ||
    fail "$launcher has a line that does not end in CR LF"

mv "$tree" "$work/moved"
# Wine makes its prefix on its first start, and says a lot while it does.
"${wine[@]}" wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }

LC_ALL=C sed 's/$/\r/' "$expected" >"$work/expected-crlf"
# Usage: expect_eight_lines FOLDER COMMAND [ARG...], the command run in that folder of the tree.
expect_eight_lines() {
    local folder=$1 status=0
    shift
    (cd "$work/moved/$folder" && "${wine[@]}" "$@") </dev/null >"$work/out" 2>"$work/err" ||
        status=$?
    [[ $status -eq 0 ]] || fail "$*: exit status $status" "$(cat "$work/err")"
    [[ ! -s $work/err ]] || fail "$*: unexpected standard error:" "$(cat "$work/err")"
    head -c "$(wc -c <"$work/expected-crlf")" "$work/out" | cmp - "$work/expected-crlf" ||
        fail "$*: the output does not begin with the program's eight lines:" "$(cat -v "$work/out")"
    echo "$*: the eight lines, status 0, nothing on standard error"
}
expect_eight_lines bin ordered-set-demo.exe
# As the README says, from the top of the tree.
expect_eight_lines . cmd /c 'bin\run-as-gbk-console.cmd' 'bin\ordered-set-demo.exe'
