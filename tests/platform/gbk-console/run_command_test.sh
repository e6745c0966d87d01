#!/usr/bin/env bash
# Usage: run_command_test.sh EXPECTED COMMAND [ARG...]
# Runs the build's run command without a terminal, as CI does: its standard output must be the
# program's bytes, EXPECTED, after the build tool's own progress lines, and its standard error
# empty. A pause that the shell cannot find says so there, while the command still ends with 0.
set -euo pipefail

expected=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
"$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 0 ]] || { echo "exit status $status" >&2; cat "$work/err" >&2; exit 1; }
# ninja's progress lines, such as "[0/1] cd build && sh -c ...", come before the program's bytes.
if ! LC_ALL=C grep -avE '^\[[0-9]+/[0-9]+\] ' "$work/out" | cmp - "$expected"; then
    echo "standard output is not the program's bytes:" >&2
    cat -v "$work/out" >&2
    exit 1
fi
if [[ -s $work/err ]]; then
    echo "unexpected standard error:" >&2
    cat "$work/err" >&2
    exit 1
fi
echo "the run command wrote the program's bytes, and nothing on standard error"
