#!/usr/bin/env bash
# Usage: installed_program_test.sh CMAKE BUILD_DIR EXPECTED
# Installs into a scratch prefix, moves the tree elsewhere, and runs bin/ordered-set-demo without a
# terminal, as typed and through links to it, with nothing of the build's on PATH: the command must
# find the program and its pause from where it lies, and write exactly the program's bytes. macOS
# runs it too: bash 3.2 and BSD's tools serve.
set -euo pipefail

cmake=$1 build_dir=$2 expected=$3
expect_program_bytes=$(dirname "${BASH_SOURCE[0]}")/../support/expect_program_bytes.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/installed-program.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The command names its folders as they are, links followed; so do the messages expected of it.
# On a Mac the temporary folders lie behind links (/var and /tmp lead into /private).
work=$(cd -P "$work" && pwd -P)
# Folder names that a shell would split or expand if the command let it.
installed=$work/'installed $(false) `false`; *'
moved=$work/"moved 'x' \"y\""

"$cmake" --install "$build_dir" --prefix "$installed" >/dev/null
[[ -x $installed/bin/ordered-set-demo ]] || { echo "not installed: bin/ordered-set-demo" >&2; exit 1; }
if [[ $(ls -A "$installed/bin") != ordered-set-demo ]]; then
    echo "bin/ holds more than the command, which would land on the user's PATH:" >&2
    ls -A "$installed/bin" >&2
    exit 1
fi
mv "$installed" "$moved"

mkdir "$work/links"
ln -s "$moved/bin/ordered-set-demo" "$work/links/absolute"
ln -s "../moved 'x' \"y\"/bin/ordered-set-demo" "$work/links/relative"
ln -s absolute "$work/links/link to a link"

# A pause of the user's own, first on PATH, must not answer for the program's: the command puts
# its own folder in front. This one would say so on standard error and fail.
mkdir "$work/decoy"
printf '#!/bin/sh\necho "the user'"'"'s own pause ran" >&2\nexit 3\n' >"$work/decoy/pause"
chmod +x "$work/decoy/pause"
system_path=$work/decoy:/usr/bin:/bin
for command in "$moved/bin/ordered-set-demo" "$work/links/absolute" "$work/links/relative" \
    "$work/links/link to a link"; do
    echo "-- ${command#"$work/"}"
    bash "$expect_program_bytes" "$expected" env PATH="$system_path" "$command"
done

# The installed command is made apart from the build tree's, from the same template: its own
# options answer the same.
for option in --version --help; do
    if ! cmp -s <(env PATH="$system_path" "$moved/bin/ordered-set-demo" "$option" </dev/null) \
        <("$build_dir/command/ordered-set-demo" "$option" </dev/null); then
        echo "the installed command answers $option otherwise than the build tree's" >&2
        exit 1
    fi
done

# The status is the program's, a failure too: output that cannot be written (standard output
# closed, as on every POSIX system) ends it with 1.
status=0
env PATH="$system_path" "$moved/bin/ordered-set-demo" </dev/null >&- 2>"$work/err" || status=$?
if [[ $status -ne 1 || $(<"$work/err") != *'ordered-set-demo: write error on standard output: '* ]]; then
    echo "standard output closed: status $status (expected 1), standard error:" >&2
    cat "$work/err" >&2
    exit 1
fi

# A tree that lost its programs, and one that lies where PATH cannot reach: a clear word on
# standard error and a failing status, not a run without its pause.
expect_refusal() {
    local command=$1 status=$2 message=$3 actual=0
    env PATH="$system_path" "$command" </dev/null >"$work/out" 2>"$work/err" || actual=$?
    if [[ $actual -ne $status || -s $work/out || $(<"$work/err") != "$message" ]]; then
        echo "$command: status $actual (expected $status), output $(wc -c <"$work/out") bytes," \
            "standard error:" >&2
        cat "$work/err" >&2
        echo "expected: $message" >&2
        exit 1
    fi
}
colon=$work/a:b
mv "$moved" "$colon"
expect_refusal "$colon/bin/ordered-set-demo" 126 \
    "ordered-set-demo: the folder $colon/libexec/ordered-set-demo has a colon in its name, which PATH cannot hold; move the tree to a folder without one"
rm "$colon/libexec/ordered-set-demo/ordered-set-demo"
expect_refusal "$colon/bin/ordered-set-demo" 127 \
    "ordered-set-demo: the program is missing from $colon/bin/../libexec/ordered-set-demo"
echo "the installed command ran moved, through links, with its pause found beside the program"
