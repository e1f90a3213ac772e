#!/bin/bash
# Builds varnok and the run timing driver, then measures `varnok /I` runs:
# CPU time against wall time (goal: below 2 %) and the time to the first
# frame. Exits non-zero when the goal is missed.
#   bash bench/run_timing.sh [build-dir]      (default: build)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
cmake -S "$repo" -B "$build" -G Ninja >/dev/null
ninja -C "$build" varnok run_timing_bench >/dev/null
exec "$build/bench/run_timing_bench" "$build/varnok"
