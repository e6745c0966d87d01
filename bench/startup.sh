#!/usr/bin/env bash
# Times the release programs from exec to exit against the least programs that do the same job, and
# prints two ratios of medians, so that a regression in either program shows on its own line:
#   - the whole run of ordered-set-demo against the floor, a static C program (floor.c) that writes
#     the same bytes in the same four writes (output to /dev/null: no terminal's line buffering) and
#     makes the same system("pause") call, its pause the least one (least_pause.c);
#   - the project's pause alone against the least pause.
# Standard input is /dev/null, so both pauses return at once. Then it times both pauses from the key
# to their exit at a pseudo-terminal (key_to_exit.c), a third as many runs: each starts a terminal
# of its own and, through luit, luit.
#
# Usage: bench/startup.sh [RUNS]     (needs hyperfine, a C compiler and the static C library; luit
#                                     for the times through luit)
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
mkdir "$work/least"
cc -O2 -static bench/least_pause.c -o "$work/least/pause"

# Both whole runs look pause up through the same PATH entry, a link that is pointed at the pause of
# the run about to be timed: the same search, each program with its own pause.
export PATH=$work/pause-folder:$PATH
point_pause_at() { ln -sfn "$1" "$work/pause-folder"; }
# hyperfine splits a command into words as a shell would, so each path goes in single quotes.
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
use_least_pause="ln -sfn $(quoted "$work/least") $(quoted "$work/pause-folder")"
use_own_pause="ln -sfn $(quoted "$bin") $(quoted "$work/pause-folder")"

# Both must do the same job before their times mean anything.
point_pause_at "$bin"
"$bin/ordered-set-demo" </dev/null >"$work/program.out"
point_pause_at "$work/least"
"$work/floor" </dev/null >"$work/floor.out"
cmp "$work/program.out" "$work/floor.out"

# Rounds that take turns, so that a drift in the machine's speed (shared machines have them) falls
# on every command alike; the medians are taken over the times of all rounds together.
rounds=10
runs_per_round=$(((runs + rounds - 1) / rounds))
echo "timing $((rounds * runs_per_round)) runs of each command in $rounds rounds"
for ((round = 1; round <= rounds; ++round)); do
    hyperfine --shell=none --style none --warmup 5 --runs "$runs_per_round" \
        --export-json "$work/round$round.json" \
        --prepare "$use_least_pause" --command-name floor "$(quoted "$work/floor")" \
        --prepare "$use_own_pause" \
        --command-name ordered-set-demo "$(quoted "$bin/ordered-set-demo")" \
        --prepare true --command-name least-pause "$(quoted "$work/least/pause")" \
        --prepare true --command-name pause "$(quoted "$bin/pause")" </dev/null
done

# One line per timed run, "command seconds", from hyperfine's JSON, which lists one time a line.
awk '/"command":/ { gsub(/[",]/, "", $2); command = $2 }
     /"times":/ { in_times = 1; next }
     in_times && /\]/ { in_times = 0 }
     in_times { gsub(/,/, ""); print command, $1 }' "$work"/round*.json |
    sort -k1,1 -k2,2g |
    awk '{ times[$1, ++count[$1]] = $2 }
        function median(c,  n) {
            n = count[c]
            return n % 2 ? times[c, (n + 1) / 2] : (times[c, n / 2] + times[c, n / 2 + 1]) / 2
        }
        END {
            split("floor ordered-set-demo least-pause pause", commands, " ")
            for (i = 1; i <= 4; ++i) {
                printf "median %-17s %6.3f ms\n", commands[i], 1000 * median(commands[i])
            }
            printf "median ratio ordered-set-demo / floor: %.2f\n",
                median("ordered-set-demo") / median("floor")
            printf "median ratio pause / least pause:      %.2f\n",
                median("pause") / median("least-pause")
        }'

# From the key to the exit, at a pseudo-terminal: the same least pause, waiting for a key in key mode.
cc -O2 bench/key_to_exit.c -o "$work/key_to_exit" -lutil
luit=$(command -v luit || true)
if [ -z "$luit" ]; then
    echo "no luit on PATH: timing the keys at the terminal only"
fi
"$work/key_to_exit" "$(((runs + 2) / 3))" "$work/least/pause" "$bin/pause" ${luit:+"$luit"}
