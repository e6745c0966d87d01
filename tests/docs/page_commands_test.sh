#!/usr/bin/env bash
# Usage: page_commands_test.sh SOURCE_DIR PAGE
# Holds a page of docs/ to its promise that every byte and every order it shows is printed by a
# command on it. The page's command blocks (```sh) run in order, each in a bash of its own with -e
# and pipefail, from the top of a fresh copy of the sources, in the locale C.UTF-8 of the page's
# reader: there the shell reads bytes that are not UTF-8 otherwise than in the C locale, and a
# command must work where it is typed. Each must end with 0 and print, on standard output and
# standard error together, exactly the output block (```text) that follows it with only blank lines
# between, or nothing when none follows. Its standard input is a terminal, as the reader's is: a
# block that waits there for a key (the pause's prompt shows) shows the reader other than the page
# does, and fails, unless it runs at a terminal (below) or reads its input from elsewhere.
# A comment on the line right before a command block changes that:
#   <!-- doc test: output not compared: WHY -->   it runs without a terminal (standard input
#                                                 /dev/null) and must end with 0 and leave standard
#                                                 error empty, whatever it prints on standard output
#   <!-- doc test: at a terminal: WHY -->         it runs at a UTF-8 terminal of 80 columns (tmux):
#                                                 when the pause's prompt shows, a key is pressed;
#                                                 once it has ended with 0, the screen must show
#                                                 exactly the output block after it (tabs and
#                                                 blanks at the ends of lines as the screen has them)
#   <!-- doc test: not run: WHY -->               it is left out, with the output block after it;
#                                                 so is a block of any other kind (bat, say) or one
#                                                 that shows no command's output, given this note
# Any other fenced block, or an output block that follows no command, fails the test without that
# note: what the page shows must come from a command or say why it cannot. The blocks run with HOME
# a new empty folder of the test's own, so that a block that installs into ~/.local writes there.
# Every `--preset NAME` in any block, run or not, must name a preset of CMakePresets.json of the
# kind that its command takes (cmake: configure, cmake --build, ctest, cpack, cmake --workflow), and
# every label regex of a ctest command (-L, --label-regex, -LE, --label-exclude) must match a label
# that the CMake files of tests/ give their tests.
set -euo pipefail

source_dir=$1
page=$2

# The reader's shell holds none of what a test preset sets for the tests (the sanitize preset names
# its sanitizers, say): a page that runs tests of its own must not see it.
for name in $(compgen -e); do
    case $name in
    ORDERED_SET_DEMO_* | ASAN_OPTIONS | UBSAN_OPTIONS) unset "$name" ;;
    esac
done
[[ -f $source_dir/$page ]] || { echo "no page $page in $source_dir" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Stands for a fresh clone: the sources without their builds, a git repository of their own, so
# that a page may change files and put them back with git. Like a clone, it belongs to whoever runs
# the test, whoever owns the sources: git run as root refuses a repository that another user owns.
copy=$work/clone
mkdir "$copy"
tar -C "$source_dir" --exclude=./build --exclude=./out --exclude=./.git -cf - . |
    tar -C "$copy" --no-same-owner -xf -
git -C "$copy" init -q
git -C "$copy" add -A
git -C "$copy" -c user.name="doc test" -c user.email=doc-test@localhost.invalid \
    -c commit.gpgsign=false commit -qm sources

# Cut the page into its fenced blocks: kinds[i] is sh or text, first_lines[i] where it starts,
# notes[i] the comment before it, after_blank_only[i] whether only blank lines separate it from the
# block before, and $work/block-i its content.
kinds=() first_lines=() notes=() after_blank_only=()
failures=0
# A block in a list item is indented as the item's text is, its fences and its lines alike; the
# indentation is not the block's.
line_number=0 previous_line='' in_block=false blank_only=false indent=''
while IFS= read -r line || [[ -n $line ]]; do
    line_number=$((line_number + 1))
    if $in_block; then
        if [[ $line == "$indent"'```' ]]; then
            in_block=false
            blank_only=true
        else
            printf '%s\n' "${line#"$indent"}" >>"$work/block-$((${#kinds[@]} - 1))"
        fi
    elif [[ $line =~ ^([[:space:]]*)'```'(.*)$ ]]; then
        indent=${BASH_REMATCH[1]}
        kind=${BASH_REMATCH[2]}
        index=${#kinds[@]}
        kinds+=("$kind")
        first_lines+=("$line_number")
        note=''
        if [[ $previous_line =~ ^[[:space:]]*'<!-- doc test: '(.*)' -->'$ ]]; then
            note=${BASH_REMATCH[1]}
        fi
        notes+=("$note")
        after_blank_only+=("$blank_only")
        : >"$work/block-$index"
        in_block=true
    elif [[ -n ${line//[[:space:]]/} ]]; then
        blank_only=false
    fi
    previous_line=$line
done <"$source_dir/$page"
if $in_block; then
    echo "$page: the block that starts on line ${first_lines[-1]} never ends" >&2
    exit 1
fi

# Every preset that a block names must exist, of the kind its command takes; a block that is not
# run is read as well, so that a renamed preset cannot hide in one.
mapfile -t presets < <(cmake -D PRESETS="$source_dir/CMakePresets.json" \
    -P "$(dirname "${BASH_SOURCE[0]}")/preset_names.cmake" 2>&1)
# So must every test label that a ctest command selects or leaves out by: a label regex that
# matches no label selects no test, or leaves none out. The labels are read without a build, from
# the CMake files of tests/ (where every test is made): each value that follows the word LABELS
# there outside comments, as set_tests_properties and gtest_discover_tests take it, split at its
# semicolons. A label given through a variable is not read, so a page that names one is refused
# rather than passed unread.
mapfile -t labels < <(find "$source_dir/tests" \( -name CMakeLists.txt -o -name '*.cmake' \) \
    -exec sed -E 's/(^|[[:space:]])#.*//' {} + | tr '\n' ' ' |
    { grep -oE '(^|[[:space:](])LABELS[[:space:]]+("[^"$]*"|[^[:space:]()"$]+)' || true; } |
    sed -E 's/^.*LABELS[[:space:]]+//; s/"//g' | tr ';' '\n' | sed '/^$/d' | sort -u)
# CTest reads the regex from the word after the option, not after an equals sign.
label_option='(^|[[:space:]])(-L|--label-regex|-LE|--label-exclude)[[:space:]]+(.*)$'
for ((i = 0; i < ${#kinds[@]}; i++)); do
    # One command at a time: a line cut at the shell's operators, its continued lines joined.
    while IFS= read -r command; do
        rest=$command
        while [[ $rest =~ --preset[=[:space:]]+([^[:space:]\"\']+)(.*)$ ]]; do
            name=${BASH_REMATCH[1]} rest=${BASH_REMATCH[2]}
            case " $command " in
            *[[:space:]/]ctest[[:space:]]*) preset_kind='test' ;;
            *[[:space:]/]cpack[[:space:]]*) preset_kind=package ;;
            *' --workflow '*) preset_kind=workflow ;;
            *' --build '*) preset_kind=build ;;
            *) preset_kind=configure ;;
            esac
            # Not printf | grep -q: grep may stop reading at the match, and printf's SIGPIPE would
            # then fail the pipe, under pipefail, as if nothing had matched.
            if ! grep -qxF -- "$preset_kind $name" < <(printf '%s\n' "${presets[@]}"); then
                echo "$page:${first_lines[i]}: --preset $name names no $preset_kind preset of" \
                    "CMakePresets.json" >&2
                failures=$((failures + 1))
            fi
        done
        case " $command " in
        *[[:space:]/]ctest[[:space:]]*) rest=$command ;;
        *) rest='' ;;
        esac
        while [[ $rest =~ $label_option ]]; do
            option=${BASH_REMATCH[2]} value=${BASH_REMATCH[3]}
            if [[ $value =~ ^\'([^\']*)\'(.*)$ || $value =~ ^\"([^\"]*)\"(.*)$ ||
                $value =~ ^([^[:space:]\"\']+)(.*)$ ]]; then
                regex=${BASH_REMATCH[1]} rest=${BASH_REMATCH[2]}
            else
                echo "$page:${first_lines[i]}: $option is followed by no label regex that this" \
                    "check can read (one word, or one in quotes without the shell's operators)" >&2
                failures=$((failures + 1))
                break
            fi
            # CTest takes a test whose label the regex matches anywhere in it.
            if ((${#labels[@]} == 0)) ||
                ! grep -qE -- "$regex" < <(printf '%s\n' "${labels[@]}"); then
                echo "$page:${first_lines[i]}: $option $regex matches no label of any test" \
                    "(the labels that tests/ gives: ${labels[*]:-none})" >&2
                failures=$((failures + 1))
            fi
        done
    done < <(sed -e ':joined' -e '/\\$/{N;s/\\\n//;b joined' -e '}' \
        -e 's/&&/\n/g; s/||/\n/g; s/[;|()]/\n/g' "$work/block-$i")
done

# The reader's shell, in which every block runs from the top of the clone, at a terminal or not,
# with a home of its own that starts empty.
home=$work/home
mkdir "$home"
reader_shell=(env -u LANGUAGE HOME="$home" LANG=C.UTF-8 LC_ALL=C.UTF-8 bash -eo pipefail)

# No page shows more than a few pages of output: a block that goes on printing (a program caught in
# a loop) is cut off there, its writes then failing, instead of filling the disk.
printed_limit=1000000

# A block, as the page's reader runs it from the top of the clone. What it prints reaches the test
# through pipes, as a reader's terminal is no regular file either: a file-size limit that the block
# sets for its commands must not cut what they say.
run_block() { # FILE
    (cd "$copy" && "${reader_shell[@]}" "$1") </dev/null
}
run_block_into() { # FILE OUTPUT ERRORS
    { run_block "$1" 2>&1 >&3 | head -c $printed_limit >"$3"; } 3>&1 | head -c $printed_limit >"$2"
}

# Runs WINDOW, a shell command that writes the block's status to $ended, in a window of 80 columns
# of a tmux server of its own, under a name no block had before: a server told to end may still be
# ending when the next block starts, and a new session would join it and end with it. A key is
# pressed once the pause's prompt shows (the caller's $pressed says whether). Fails, saying why on
# standard output, if the window ends without the status (its server gone) or the status has not
# come within SECONDS; the server is left running otherwise, for the caller to read and end.
prompt='Press any key to go on.'
drive_terminal() { # SECONDS WINDOW; sets tmux and pressed, reads ended
    local waited=0
    tmux=(tmux -u -L "$(mktemp -u "doc-test-$$-XXXXXXXX")" -f /dev/null)
    pressed=false
    "${tmux[@]}" new-session -d -x 80 -y 40 "$2"
    while [[ ! -s $ended ]]; do
        if ! "${tmux[@]}" has-session 2>/dev/null && [[ ! -s $ended ]]; then
            echo "the block's terminal ended before the block had written its status"
            return 1
        fi
        if ((waited >= $1 * 10)); then
            echo "the block did not end within $1 s; its terminal:"
            "${tmux[@]}" capture-pane -p
            "${tmux[@]}" kill-server
            return 1
        fi
        if ! $pressed && grep -qF "$prompt" < <("${tmux[@]}" capture-pane -p); then
            "${tmux[@]}" send-keys x
            pressed=true
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

# A block whose output is compared, with a terminal of its own as standard input, as the reader
# types it: what it prints still reaches the test through a pipe (standard output and standard
# error together), and the terminal shows only what a program writes to the terminal itself. A
# pause's prompt there means that the block waited for a key: a key is pressed so that it ends,
# and it fails.
run_with_terminal_input() { # FILE PRINTED
    local tmux pressed ended=$work/terminal-status
    rm -f "$ended" "$ended.new"
    drive_terminal 840 \
        "cd $(printf '%q' "$copy") && { $(printf '%q ' "${reader_shell[@]}" "$1") 2>&1
            echo \$? >$(printf '%q' "$ended.new"); } | head -c $printed_limit >$(printf '%q' "$2")
            mv $(printf '%q' "$ended.new") $(printf '%q' "$ended"); exec sleep 600" >>"$2" ||
        return 1
    "${tmux[@]}" kill-server
    if $pressed; then
        echo "at a terminal the block waits for a key, so the reader sees its prompt and" \
            "what follows only after a key: read its input from elsewhere (</dev/null) or run it" \
            "at a terminal" >>"$2"
        return 1
    fi
    return "$(<"$ended")"
}

# A block at a terminal of its own: a key is pressed once the pause's prompt shows, and the screen
# is printed once the block has ended (its status the block's). Blank lines at the screen's end are
# not the block's.
run_at_terminal() { # FILE
    local tmux pressed ended=$work/terminal-status screen
    rm -f "$ended"
    # The window stays open after the block, so that its screen can be read.
    drive_terminal 120 \
        "cd $(printf '%q' "$copy") && $(printf '%q ' "${reader_shell[@]}" "$1")
            echo \$? >$(printf '%q' "$ended"); exec sleep 600" || return 1
    screen=$("${tmux[@]}" capture-pane -p)
    "${tmux[@]}" kill-server
    printf '%s\n' "$screen"
    return "$(<"$ended")"
}

commands_run=0
for ((i = 0; i < ${#kinds[@]}; i++)); do
    where="$page:${first_lines[i]}"
    if [[ ${kinds[i]} != sh ]]; then
        [[ ${kinds[i]} != shown ]] || continue
        if [[ ${notes[i]} == 'not run: '* ]]; then
            echo "$where: not run (${notes[i]#not run: })"
            kinds[i]=shown
        elif [[ ${kinds[i]} != text ]]; then
            echo "$where: a fenced block of kind '${kinds[i]}'; only sh and text blocks may show" \
                "commands and what they print, and any other needs a note that it is not run" >&2
            failures=$((failures + 1))
            kinds[i]=shown
        fi
        continue
    fi
    has_output=false
    next=$((i + 1))
    if ((next < ${#kinds[@]})) && [[ ${kinds[next]} == text ]] && ${after_blank_only[next]}; then
        has_output=true
        kinds[next]=shown # taken: it belongs to this command
    fi
    note=${notes[i]}
    case $note in
    'not run: '*)
        echo "$where: not run (${note#not run: })"
        continue
        ;;
    'output not compared: '* | 'at a terminal: '* | '') ;;
    *)
        echo "$where: an unknown doc test comment: $note" >&2
        failures=$((failures + 1))
        continue
        ;;
    esac
    commands_run=$((commands_run + 1))
    status=0
    case $note in
    'at a terminal: '*)
        run_at_terminal "$work/block-$i" >"$work/printed" 2>&1 || status=$?
        ;;
    'output not compared: '*)
        # Standard error apart: what is not compared must still hold no complaint.
        run_block_into "$work/block-$i" "$work/printed" "$work/errors" || status=$?
        if ((status == 0)) && [[ -s $work/errors ]]; then
            echo "$where: the command block wrote to standard error:" >&2
            cat "$work/errors" >&2
            failures=$((failures + 1))
            continue
        fi
        ;;
    *) run_with_terminal_input "$work/block-$i" "$work/printed" || status=$? ;;
    esac
    if ((status != 0)); then
        # Its commands, as the page has them: the line number alone leaves the reader to find them.
        echo "$where: the command block ended with status $status; its commands:" >&2
        sed 's/^/    /' "$work/block-$i" >&2
        if [[ -s $work/printed || ($note == 'output not compared: '* && -s $work/errors) ]]; then
            echo "$where: what it printed:" >&2
        else
            echo "$where: it printed nothing" >&2
        fi
        cat "$work/printed" >&2
        # Only a block whose output is not compared has its standard error apart (and a file of
        # it, not one left by an earlier block).
        if [[ $note == 'output not compared: '* ]]; then
            cat "$work/errors" >&2
        fi
        failures=$((failures + 1))
        continue
    fi
    if [[ $note == 'output not compared: '* ]]; then
        echo "$where: ran, its output not compared (${note#output not compared: })"
        continue
    fi
    if $has_output; then
        expected=$work/block-$next
    else
        expected=/dev/null
    fi
    if ! diff -u --label "shown on the page after line ${first_lines[i]}" --label "printed" \
        "$expected" "$work/printed" >"$work/difference"; then
        echo "$where: the command block prints other than what the page shows:" >&2
        cat "$work/difference" >&2
        failures=$((failures + 1))
        continue
    fi
    echo "$where: prints what the page shows"
done

for ((i = 0; i < ${#kinds[@]}; i++)); do
    if [[ ${kinds[i]} == text ]]; then
        echo "$page:${first_lines[i]}: an output block that follows no command block" >&2
        failures=$((failures + 1))
    fi
done
if ((failures > 0)); then
    echo "$page: $failures failure(s)" >&2
    exit 1
fi
if ((commands_run == 0)); then
    echo "$page: no command block ran; each block carries its reason"
else
    echo "$page: every command block that ran printed what the page shows"
fi
