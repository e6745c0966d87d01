#!/usr/bin/env bash
# Usage: archive_readme_link_test.sh CMAKE BUILD_DIR README
# The Linux archive's README tells a user how to reach the command from anywhere: make the link
# folder, link the command into it, put the folder on PATH now and for later logins. Its lines
# (those indented by four that start with mkdir, ln, export or echo) run here, in that order, from
# the top of an installed tree laid out as the archive's, for a user whose home has neither
# ~/.local nor ~/.profile yet; then the command must be found through PATH and answer, in that
# shell and in a login shell started afterwards.
set -euo pipefail

cmake=$1 build_dir=$2 readme=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree=$work/ordered-set-demo
"$cmake" --install "$build_dir" --prefix "$tree" >/dev/null
cp "$readme" "$tree/README.txt"
mkdir "$work/home"

steps=$(grep -E '^    (mkdir|ln|export|echo) ' "$readme" | sed 's/^    //')
for step in 'mkdir -p' 'ln -s' 'export PATH=' 'echo '; do
    if [[ $steps != *"$step"* ]]; then
        echo "the README gives no '$step' line; its lines:" >&2
        printf '%s\n' "$steps" >&2
        exit 1
    fi
done
found=$(cd "$tree" && env -i HOME="$work/home" PATH=/usr/bin:/bin bash -euc \
    "$steps"$'\ncommand -v ordered-set-demo && ordered-set-demo --version')
# A later login: the system's profile sets PATH afresh, and only the home's start-up files can add
# the folder.
found+=$'\n'$(cd / && env -i HOME="$work/home" PATH=/usr/bin:/bin bash -lc \
    'command -v ordered-set-demo' 2>&1)
expected="$work/home/.local/bin/ordered-set-demo
$("$build_dir/command/ordered-set-demo" --version)
$work/home/.local/bin/ordered-set-demo"
if [[ $found != "$expected" ]]; then
    echo "after the README's lines:" >&2
    printf '%s\n' "$found" >&2
    echo "expected:" >&2
    printf '%s\n' "$expected" >&2
    exit 1
fi
echo "the README's lines made the link folder, linked the command and put it on PATH, now and at login"
