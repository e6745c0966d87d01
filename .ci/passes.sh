# shellcheck shell=bash disable=SC2154 # $passes and $logs are the sourcing script's
# CI's bookkeeping, sourced by .ci/run: every pass is announced with "== ", and the closing summary
# names each with what it ran and how long it took. A pass that runs tests keeps CTest's output in
# $logs/PASS.log and fails if it ran none or skipped one; the run fails too if a pass of the list
# $passes never ran. .ci/check-bookkeeping holds each of these to refusing its fault.
#     passes=(ID...) logs=FOLDER; source .ci/passes.sh; begin_pass ID TITLE; ...; end_pass WHAT

done_passes=()
summary_lines=()
current_pass=""
pass_started=0

begin_pass() { # ID TITLE
    current_pass=$1
    pass_started=$SECONDS
    echo "== $2"
}
end_pass() { # WHAT IT RAN
    local took=$((SECONDS - pass_started))
    done_passes+=("$current_pass")
    summary_lines+=("$(printf '%-16s %3dm%02ds  %s' "$current_pass" $((took / 60)) $((took % 60)) "$1")")
    current_pass=""
}

print_summary() {
    local status=$? id line
    echo
    echo "== summary ($((SECONDS / 60))m$((SECONDS % 60))s in all)"
    for line in "${summary_lines[@]}"; do
        echo "  passed  $line"
    done
    [[ -z $current_pass ]] || echo "  FAILED  $current_pass"
    local failed=0
    [[ -z $current_pass ]] || failed=1
    for id in "${passes[@]}"; do
        if [[ $id != "$current_pass" && " ${done_passes[*]} " != *" $id "* ]]; then
            echo "  not run $id"
            failed=$((failed + 1))
            status=1
        fi
    done
    echo "passes: ${#done_passes[@]} passed, $failed failed"
    exit "$status"
}
trap print_summary EXIT

# Runs COMMAND, which runs CTest once or more, as the pass ID; its output goes to the screen and to
# the pass's log, from which CTest's own closing lines tell how many tests ran and were skipped.
tests_pass() { # ID TITLE COMMAND...
    begin_pass "$1" "$2"
    local log=$logs/$1.log
    shift 2
    mkdir -p "$logs"
    # The command's own status, whatever the shell's options: tee's would hide a failed test.
    "$@" 2>&1 | tee "$log"
    local statuses=("${PIPESTATUS[@]}")
    if ((statuses[0] != 0)); then
        echo "the pass $current_pass failed (status ${statuses[0]})" >&2
        exit "${statuses[0]}"
    fi
    local ran skipped
    ran=$({ grep -aoE 'tests failed out of [0-9]+$' "$log" || true; } | awk '{sum += $NF} END {print sum + 0}')
    skipped=$(grep -acE '^[[:space:]]*[0-9]+ - .* \((Skipped|Disabled|Not Run)\)$' "$log" || true)
    if ((ran == 0)); then
        echo "the pass $current_pass ran no test" >&2
        exit 1
    fi
    if ((skipped > 0)); then
        echo "the pass $current_pass skipped $skipped of its tests" >&2
        exit 1
    fi
    end_pass "$ran tests"
}
