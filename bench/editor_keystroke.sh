#!/bin/bash
# Builds varnok and the editor keystroke driver, then counts the bytes the
# terminal receives for each character typed into the page editor and for a
# full redraw (goal: a median of at most 4 bytes a typed character, no
# keystroke that redraws the screen). Exits non-zero when missed.
#   bash bench/editor_keystroke.sh [build-dir]      (default: build)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
cmake -S "$repo" -B "$build" -G Ninja >/dev/null
ninja -C "$build" varnok editor_keystroke_bench >/dev/null
exec "$build/bench/editor_keystroke_bench" "$build/varnok"
