# Usage: awk -f .ci/upload-paths.awk WORKFLOW
# Prints the paths (globs, one a line) that the workflow's upload-artifact steps upload, from
# `path: |` and the lines under it, or from `path: GLOB` on its own line, as this repository writes
# them. Fails if it finds none, and on a path it cannot match here as the forge would: an
# exclusion (!GLOB) or an expression.
function fail(message) {
    printf "%s:%d: %s\n", FILENAME, FNR, message > "/dev/stderr"
    failed = 1
}
function emit(path) {
    sub(/^ +/, "", path)
    sub(/ +$/, "", path)
    if (path == "") {
        return
    }
    if (path ~ /^!/ || path ~ /\$\{\{/) {
        fail("an upload path that this check cannot match: " path)
    }
    print path
    found = 1
}
in_path && /[^ ]/ {
    match($0, /^ */)
    if (RLENGTH > path_indentation) {
        emit($0)
        next
    }
    in_path = 0
}
# A step starts with "- "; an upload step's path comes after its uses.
/^ *- / { in_upload = 0 }
/^ *(- )?uses: *actions\/upload-artifact@/ { in_upload = 1 }
in_upload && /^ *path: *[|>][-+]? *$/ {
    in_path = 1
    path_indentation = index($0, "path:") - 1
    next
}
in_upload && /^ *path: *[^ |>]/ {
    line = $0
    sub(/^ *path: */, "", line)
    emit(line)
}
END {
    if (!found && !failed) {
        fail("no upload-artifact step with a path")
    }
    exit failed
}
