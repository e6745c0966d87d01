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

bash "$(dirname "${BASH_SOURCE[0]}")/../support/expect_program_bytes.sh" "$expected" \
    env PATH="$prefix/bin" "$prefix/bin/ordered-set-demo"
echo "installed program ran with its pause found through PATH"
