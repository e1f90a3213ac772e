#!/usr/bin/env bash
# Sets everything up and runs every test: the in-process tests on the headless
# screen and the built program in tmux. ctest prints the closing summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 600
