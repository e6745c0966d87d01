#!/usr/bin/env bash
# Installs into a scratch prefix, then runs the installed program with nothing but that prefix's
# bin folder on PATH: its pause must be found there, so the run says nothing on standard error.
set -euo pipefail

cmake=$1 build_dir=$2 expected=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null
for program in ordered-set-demo pause; do
    [[ -x $prefix/bin/$program ]] || { echo "not installed: bin/$program" >&2; exit 1; }
done

status=0
PATH=$prefix/bin "$prefix/bin/ordered-set-demo" </dev/null >"$prefix/out" 2>"$prefix/err" || status=$?
[[ $status -eq 0 ]] || { echo "exit status $status" >&2; exit 1; }
cmp "$prefix/out" "$expected"
[[ ! -s $prefix/err ]] || { echo "unexpected standard error:" >&2; cat "$prefix/err" >&2; exit 1; }
echo "installed program ran with its pause found through PATH"
