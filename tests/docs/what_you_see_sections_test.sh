#!/usr/bin/env bash
# Usage: what_you_see_sections_test.sh SOURCE_DIR PAGE OTHER_LANGUAGE_PAGE
# Holds a language's page "What you see, why, and the fix" to what a learner and the web page's
# links need of it. Each kind of garbage has a section under an anchor of a fixed name (the web
# page's decoder links to them, in both languages): the line <a id="NAME"></a> alone, right before
# the section's heading. What the heading quotes in code spans is what a learner searches for, so
# each quote must be a whole line that a command of that section prints (its output blocks, which
# the page's own test compares with what the commands print), and each quote of the table at the
# top, linked to the section, one of the heading's. The page links to its other language's page.
set -euo pipefail

source_dir=$1 page=$2 other=$3
sections=(lost-bytes cp437 cp850 cp1252 utf8-source-on-936 utf8-source-order pause-not-found)

mapfile -t lines <"$source_dir/$page"
failures=0
fail() {
    echo "$page: $*" >&2
    failures=$((failures + 1))
}
# Each code span of a line, one per line.
quotes() { grep -o '`[^`]*`' <<<"$1" | sed 's/^`//; s/`$//' || true; }

for id in "${sections[@]}"; do
    anchor="<a id=\"$id\"></a>"
    starts=()
    for ((i = 0; i < ${#lines[@]}; i++)); do
        [[ ${lines[i]} != "$anchor" ]] || starts+=("$i")
    done
    if ((${#starts[@]} != 1)); then
        fail "the anchor $anchor must be on a line of its own once, and is there ${#starts[@]} times"
        continue
    fi
    heading_line=$((starts[0] + 1))
    heading=${lines[heading_line]:-}
    if [[ $heading != '## '* ]]; then
        fail "the anchor $id is not right before a heading of the second level"
        continue
    fi
    # The section's output blocks: the lines of its text blocks, up to the next heading.
    printed=() in_text=false
    for ((i = heading_line + 1; i < ${#lines[@]}; i++)); do
        line=${lines[i]}
        [[ $line != '## '* && $line != '<a id='* ]] || break
        if $in_text; then
            if [[ $line == '```' ]]; then in_text=false; else printed+=("$line"); fi
        elif [[ $line == '```text' ]]; then
            in_text=true
        fi
    done
    mapfile -t heading_quotes < <(quotes "$heading")
    for quote in "${heading_quotes[@]}"; do
        if ! printf '%s\n' "${printed[@]}" | grep -qxF -- "$quote"; then
            fail "the heading of $id quotes \`$quote\`, which no command of its section prints" \
                "as a line"
        fi
    done
    # The table's links to the section quote the heading.
    linked=false
    for line in "${lines[@]}"; do
        [[ $line == '|'*"](#$id) |" ]] || continue
        linked=true
        while IFS= read -r quote; do
            [[ -n $quote ]] || continue
            if ! printf '%s\n' "${heading_quotes[@]}" | grep -qxF -- "$quote"; then
                fail "the table quotes \`$quote\` for $id, which its heading does not"
            fi
        done < <(quotes "${line##*|*[}")
    done
    $linked || fail "the table at the top has no row that links to $id"
done

if ! head -n 5 "$source_dir/$page" | grep -qF "]($(basename "$other"))"; then
    fail "its first lines link to no $(basename "$other")"
fi
if ((failures > 0)); then
    echo "$page: $failures failure(s)" >&2
    exit 1
fi
echo "$page: every section is under its anchor, and every quote of it is what a command prints"
