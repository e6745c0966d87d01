#!/usr/bin/env bash
# Times the release program's whole run, from exec to exit, against the floor for the same job (a
# static C program that writes the same bytes in four writes and makes the same system("pause")
# call), and prints the ratio of the medians. Standard input is /dev/null, so pause returns at once.
#
# Usage: bench/startup.sh [RUNS]     (needs hyperfine, a C compiler and the static C library)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-300}

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
bin=$PWD/build/release/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One C string per write: the program flushes after every second line.
writes=$(od -An -tx1 -v tests/src/expected-output.gbk | tr -s ' \n' '\n' | awk '
    NF {
        chunk = chunk "\\x" $1
        if ($1 == "0a" && ++lines % 2 == 0) { printf "\"%s\", ", chunk; chunk = "" }
    }
    END { if (chunk != "") printf "\"%s\"", chunk }')
cc -O2 -static -DFLOOR_WRITES="$writes" bench/floor.c -o "$work/floor"

# Both must do the same job before their times mean anything.
export PATH=$bin:$PATH
"$bin/ordered-set-demo" </dev/null >"$work/program.out"
"$work/floor" </dev/null >"$work/floor.out"
cmp "$work/program.out" "$work/floor.out"

hyperfine --shell=none --warmup 30 --runs "$runs" --export-csv "$work/times.csv" \
    --command-name floor "$work/floor" \
    --command-name ordered-set-demo "$bin/ordered-set-demo" </dev/null

awk -F, '$1 == "floor" { floor = $4 } $1 == "ordered-set-demo" { program = $4 }
    END { printf "median ratio ordered-set-demo / floor: %.2f\n", program / floor }' \
    "$work/times.csv"
