#!/usr/bin/env bash
# Usage: expect_program_bytes.sh [--after-ninja] EXPECTED COMMAND [ARG...]
# Runs COMMAND without a terminal, standard input from /dev/null, as CI does. It must end with 0,
# write exactly the program's bytes, EXPECTED, on standard output and nothing on standard error: a
# pause that the shell cannot find says so there, while the program still ends with 0.
# --after-ninja: COMMAND is a build tool's run target, whose progress lines ("[0/1] cd build && sh
# -c ...") come before the program's bytes and are left out of the comparison.
set -euo pipefail

after_ninja=false
if [[ $1 == --after-ninja ]]; then
    after_ninja=true
    shift
fi
expected=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/program-bytes.XXXXXX")
trap 'rm -rf "$work"' EXIT

status=0
"$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 0 ]] || { echo "exit status $status" >&2; cat "$work/err" >&2; exit 1; }
program_bytes() {
    if $after_ninja; then
        LC_ALL=C grep -avE '^\[[0-9]+/[0-9]+\] ' "$work/out"
    else
        cat "$work/out"
    fi
}
if ! program_bytes | cmp - "$expected"; then
    echo "standard output is not the program's bytes:" >&2
    cat -v "$work/out" >&2
    exit 1
fi
if [[ -s $work/err ]]; then
    echo "unexpected standard error:" >&2
    cat "$work/err" >&2
    exit 1
fi
echo "the program's bytes, and nothing on standard error"
