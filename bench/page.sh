#!/usr/bin/env bash
# The web page's cost: its size, and the time from navigation to the program's last line and the
# prompt, against a floor measured in the same run: a static page that holds the same lines as
# text. Both are opened from disk in headless Chromium, taking turns.
#
# Usage: bench/page.sh [RUNS]     (needs what the page's tests need: emscripten, Chromium, npm)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-30}

# The page and the browser driver, as the page's tests build them.
cmake --preset web-test >/dev/null
cmake --build --preset web-test >/dev/null
NODE_PATH=$PWD/build/web-test/web-test-driver/node_modules \
    CHROMIUM=$(command -v chromium) PAGE_DIRECTORY=$PWD/build/web-test/page \
    node bench/page_load.js "$runs" tests/src/expected-output.gbk
