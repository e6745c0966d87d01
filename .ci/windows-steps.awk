# Usage: awk -f .ci/windows-steps.awk WORKFLOW...
# A step of a job on a Windows runner runs cmake or ctest (on the repository's own files), in at
# most four lines, and never reads CMakeCache.txt: so the forge runs only commands that .ci/run has
# run here first, under Wine. Reports each step that breaks that rule, and fails if one does. It
# reads the workflows as this repository writes them: a job's runs-on comes before its steps.
# .ci/run also feeds it the small workflows of .ci/fixtures/windows-steps, which it must refuse.
function fail(message) {
    printf "%s:%d: %s\n", FILENAME, FNR, message > "/dev/stderr"
    failed = 1
}
function indentation(line) {
    match(line, /^ */)
    return RLENGTH
}
function check_command(line) {
    sub(/^ +/, "", line)
    if (line !~ /^(cmake|ctest)( |$)/) {
        fail("a Windows step runs something other than cmake or ctest: " line)
    }
    if (line ~ /CMakeCache/) {
        fail("a Windows step reads CMake's cache: " line)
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
    check_command($0)
    next
}
/^jobs:/ { in_jobs = 1; next }
in_jobs && /^  [A-Za-z0-9_-]+:/ { windows = 0 }
# A runner's labels, on runs-on's own line: one (windows-2022) or a list ([self-hosted, Windows]).
# A job runs on Windows if one of them starts with "windows", in any case, as the forge reads them.
# A runs-on that names no label there (a matrix's expression, a list over lines, a group) is refused
# as one this check cannot read, and its job's steps are held to the rule all the same.
/^ +runs-on:/ {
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
    run_indentation = index($0, "run:") - 1
    next
}
windows && /^ *(- )?run: / {
    line = $0
    sub(/^ *(- )?run: */, "", line)
    check_command(line)
}
END { exit failed }
