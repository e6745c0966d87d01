#!/usr/bin/env bash
# Usage: refused_page_test.sh SOURCE_DIR PAGE
# The page check must refuse PAGE, a page of tests/docs/refused-pages/ with one fault, for that
# fault alone: it ends with a failure, says on standard error each reason that PAGE's first lines
# give (<!-- refused with: REASON -->, one a line, each found within a line of what it says), and
# counts one failure, so that the rest of the page is sound and the refusal comes from that fault.
set -euo pipefail

source_dir=$1 page=$2
reasons=()
while IFS= read -r line && [[ $line =~ ^'<!-- refused with: '(.+)' -->'$ ]]; do
    reasons+=("${BASH_REMATCH[1]}")
done <"$source_dir/$page"
((${#reasons[@]} > 0)) ||
    { echo "$page does not begin with <!-- refused with: REASON -->" >&2; exit 1; }

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
bash "$(dirname "${BASH_SOURCE[0]}")/page_commands_test.sh" "$source_dir" "$page" 2>"$errors" ||
    status=$?
problem=''
if ((status == 0)); then
    problem='the page check passed it'
elif ! grep -qxF -- "$page: 1 failure(s)" "$errors"; then
    problem='the page check counts other than one failure'
else
    for reason in "${reasons[@]}"; do
        if ! grep -qF -- "$reason" "$errors"; then
            problem="the page check does not say: $reason"
            break
        fi
    done
fi
if [[ -n $problem ]]; then
    echo "$page: $problem; it said on standard error:" >&2
    cat "$errors" >&2
    exit 1
fi
for reason in "${reasons[@]}"; do
    echo "$page: refused, saying: $reason"
done
