#!/usr/bin/env bash
# Usage: wine_for_the_run.sh start LOG WINESERVER WINE [ARG...]
#        wine_for_the_run.sh stop WINESERVER WINE [ARG...]
# WINE [ARG...] is the command that runs a Windows program here (the cross build's emulator: the
# settings of its prefix, then wine64 itself), from which the server takes the same settings.
#
# A Wine program that finds its prefix's server down starts it, and with it Wine's own programs in
# the background (services.exe and the like), which inherit the program's standard output and error.
# CTest waits for a test's output to close, so that test lasted as long as they did: until 3 s after
# the last Windows program of the prefix had ended, longer by the whole time of the tests that ran
# beside it (one took 75.9 s where the others took under 7 s). Started here, once for the whole
# run, with their output in LOG, the server and those programs outlive every test, and no test
# waits for them. The server stays 60 s after the last program, past any gap between two tests,
# unless stopped at the end of the run.
set -euo pipefail

action=$1
shift
if [[ $action == start ]]; then
    log=$1
    shift
fi
server=$1
shift
settings=("${@:1:$#-1}") # the emulator without wine64: its environment and address layout
wine=${*: -1}

case $action in
start)
    # A server of the prefix left running by another run (tests run by hand beside this one, say)
    # may end at any moment: waited for a while, then taken as it is, for tests that may take
    # longer, never for wrong ones.
    {
        timeout 60 "${settings[@]}" "$server" -w || true
        "${settings[@]}" "$server" -p60 ||
            echo "a server of this prefix runs already, without the 60 s: the tests use it"
    } >"$log" 2>&1 </dev/null
    # Its words and those of the programs it starts go to the log, shown only if it fails.
    if ! "${settings[@]}" "$wine" wineboot --init >>"$log" 2>&1 </dev/null; then
        cat "$log" >&2
        exit 1
    fi
    echo "Wine's server and its own programs run for the tests; their words are in $log"
    ;;
stop)
    # Ends the programs of the prefix and its server. It says so and fails where none runs, which
    # is no failure here: the run may have outlasted the server's 60 s.
    "${settings[@]}" "$server" -k 2>/dev/null || true
    "${settings[@]}" "$server" -w
    echo "Wine's server of the tests' prefix has stopped"
    ;;
*)
    echo "usage: wine_for_the_run.sh start LOG WINESERVER WINE [ARG...] | stop WINESERVER WINE [ARG...]" >&2
    exit 2
    ;;
esac
