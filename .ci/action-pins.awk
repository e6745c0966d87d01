# Usage: awk -f .ci/action-pins.awk WORKFLOW...
# Every action that a workflow uses is pinned by its full commit, forty hexadecimal digits, with its
# release in a comment after it (for readers, and for dependabot): a tag or a branch can be moved to
# other code, and a short commit can come to name another one as the repository grows. Reports each
# `uses:` that is not, with the reason, and fails if there is one. .ci/run also feeds it the small
# workflows of .ci/fixtures/action-pins, which it must refuse, each for the reason its first line
# names. (No interval expressions: Debian's awk, mawk, does not know them.)
function fail(message) {
    printf "%s:%d: %s\n", FILENAME, FNR, message > "/dev/stderr"
    failed = 1
}
/^[ -]*uses:/ {
    action = $0
    sub(/^[ -]*uses: */, "", action)
    if (action !~ /^[A-Za-z0-9_.-]+\/[A-Za-z0-9_.\/-]+@[^ ]/) {
        fail("an action not named as owner/repository@commit: " action)
        next
    }
    reference = action
    sub(/^[^@]*@/, "", reference)
    comment = reference
    sub(/ .*$/, "", reference)
    sub(/^[^ ]*/, "", comment)
    if (reference !~ /^[0-9a-f]+$/) {
        fail("an action pinned by a tag or a branch, which can be moved to other code: " action)
    } else if (length(reference) != 40) {
        fail("an action pinned by a short commit, which can come to name another: " action)
    } else if (comment !~ /^ # v[0-9]+(\.[0-9]+)*$/) {
        fail("an action pinned without its release in a comment after it: " action)
    }
}
END { exit failed }
