#!/usr/bin/env bash
# Usage: make_wine_prefix.sh LOG WINE [ARG...]
# Makes the Wine prefix that the tests run in, before the first of them: Wine tells at length how
# it made it, whatever WINEDEBUG says, and those words belong in LOG, not among the tests' results.
# They are shown only when Wine fails.
set -euo pipefail
log=$1
shift
if ! "$@" wineboot --init >"$log.new" 2>&1; then
    cat "$log.new" >&2
    exit 1
fi
mv "$log.new" "$log"
