# Usage: awk -f .ci/windows-steps.awk WORKFLOW...
# A step of a job on a Windows runner runs cmake or ctest (on the repository's own files), in at
# most four lines, and never reads CMakeCache.txt: so the forge runs only commands that .ci/run has
# run here first, under Wine. Reports each step that breaks that rule, and fails if one does. It
# reads the workflows as this repository writes them: a job's runs-on comes before its steps, and
# a job that has them the other way round is refused.
# .ci/run also feeds it the small workflows of .ci/fixtures/windows-steps, which it must refuse.
#
# Such a step fails closed, too. Its shell, pwsh, goes on after a command that fails and ends the
# step with the last command's status: a failed configure followed by a ctest that finds no tests,
# and ends with 0, makes a green step that proved nothing. So every ctest there says
# --no-tests=error, and a command may follow another in the same step only where it cannot succeed
# once that one has failed: cmake --build or ctest right after a configure (cmake -S or --preset),
# whose failure leaves no build files and no tests. One command a line: a ; or a pipe between two
# hides the first one's status the same way.
function fail(message) {
    printf "%s:%d: %s\n", FILENAME, FNR, message > "/dev/stderr"
    failed = 1
}
function indentation(line) {
    match(line, /^ */)
    return RLENGTH
}
# Whether the command configures a build tree, and nothing else.
function configures(line) {
    return line ~ /^cmake / && line ~ / (-S|--preset)[ =]/ &&
        line !~ / (--build|--workflow|--install|--open|-E|-P)( |=|$)/
}
# LINE, the step's command number NUMBER; PREVIOUS the one before it in the same step.
function check_command(line, number, previous) {
    sub(/^ +/, "", line)
    sub(/ +$/, "", line)
    if (line !~ /^(cmake|ctest)( |$)/) {
        fail("a Windows step runs something other than cmake or ctest: " line)
    }
    if (line ~ /CMakeCache/) {
        fail("a Windows step reads CMake's cache: " line)
    }
    # pwsh's own syntax on the line: a comment can hide an option from the command (ctest ...
    # # --no-tests=error), a subexpression $(...) or an escape runs or changes something else.
    if (line ~ /#/ || line ~ /\$\(/ || line ~ /`/) {
        fail("a Windows step's line holds pwsh's own syntax (a comment, a subexpression or an escape): " line)
    }
    if (line ~ /[;|&]/) {
        fail("a Windows step's line runs more than one command, whose statuses pwsh does not join: " line)
    }
    if (line ~ /^ctest( |$)/ && line !~ / --no-tests=error( |$)/) {
        fail("a ctest on a Windows step without --no-tests=error, which ends with 0 where it finds no tests: " line)
    }
    if (number > 1 && !(configures(previous) && line ~ /^(cmake --build|ctest)( |$)/)) {
        fail("a Windows step runs a command after one whose failure it does not share, and pwsh ends the step with the last status: " previous " -> " line)
    }
}
FNR == 1 { in_jobs = 0; windows = 0; in_run = 0 }
in_run && /[^ ]/ && indentation($0) <= run_indentation { in_run = 0 }
in_run {
    if ($0 ~ /^ *$/) {
        next
    }
    if (++run_lines > 4) {
        fail("a Windows step of more than four lines")
    }
    line = $0
    sub(/^ +/, "", line)
    sub(/ +$/, "", line)
    check_command(line, run_lines, previous_command)
    previous_command = line
    next
}
/^jobs:/ { in_jobs = 1; next }
in_jobs && /^  [A-Za-z0-9_-]+:/ { windows = 0; runs_on_seen = 0 }
# Which runner a step runs on is known only once runs-on has been read: a job that lists its steps
# first would have them pass unchecked.
in_jobs && /^    steps:/ && !runs_on_seen {
    fail("a job whose steps come before its runs-on, which this check cannot read: write runs-on first")
}
# A runner's labels, on runs-on's own line: one (windows-2022) or a list ([self-hosted, Windows]).
# A job runs on Windows if one of them starts with "windows", in any case, as the forge reads them.
# A runs-on that names no label there (a matrix's expression, a list over lines, a group) is refused
# as one this check cannot read, and its job's steps are held to the rule all the same.
/^ +runs-on:/ {
    runs_on_seen = 1
    labels = $0
    sub(/^ +runs-on: */, "", labels)
    sub(/ +#.*$/, "", labels)
    if (labels == "" || labels ~ /[${}]/) {
        fail("a runs-on that this check cannot read (a matrix, say): write the runner's labels on its line")
        windows = 1
    } else {
        gsub(/[]["' ]/, "", labels)
        count = split(tolower(labels), label, ",")
        for (i = 1; i <= count; i++) {
            if (label[i] ~ /^windows/) {
                windows = 1
            }
        }
    }
}
windows && /^ *(- )?run: *[|>][-+]? *$/ {
    in_run = 1
    run_lines = 0
    previous_command = ""
    run_indentation = index($0, "run:") - 1
    next
}
windows && /^ *(- )?run: / {
    line = $0
    sub(/^ *(- )?run: */, "", line)
    check_command(line, 1, "")
}
END { exit failed }
