#!/usr/bin/env bash
# Sets everything up and runs every test, three times over:
#   build/       the program as it ships (g++): the in-process tests on the
#                headless screen and the built program in tmux
#   build-asan/  the same tests with everything built under AddressSanitizer
#                and UndefinedBehaviorSanitizer (VARNOKE_SANITIZE)
#   build-fuzz/  every fuzz target for a few seconds (clang, libFuzzer,
#                VARNOKE_FUZZ)
# Each ctest prints its own summary; the last line sums up all three.
set -euo pipefail
cd "$(dirname "$0")/.."
# Chromium too, for the test that compares the web page export in a browser
# with the viewer's screen.
VARNOKE_WITH_CHROMIUM=1 bash tools/setup-deps.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOKE_SANITIZE=ON \
    -DVARNOKE_BUILD_BENCH=OFF >/dev/null
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVARNOKE_FUZZ=ON -DVARNOKE_BUILD_TESTS=OFF -DVARNOKE_BUILD_BENCH=OFF >/dev/null

summaries=()
failed=0
# Runs ctest in build directory $1 and keeps its summary line.
run_suite() {
    local dir=$1 log status=0
    log=$(mktemp)
    (cd "$dir" && ctest --output-on-failure -j "$(nproc)" --timeout 600) 2>&1 | tee "$log" || status=$?
    local summary
    summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)
    summaries+=("$dir: ${summary:-no summary (ctest exit $status)}")
    ((status == 0)) || failed=1
    rm -f "$log"
}

run_suite build
ninja -C build-asan
run_suite build-asan
ninja -C build-fuzz
run_suite build-fuzz

echo
printf '%s\n' "${summaries[@]}" | sed '$!s/$/;/' | paste -sd' ' | sed 's/^/Summary: /'
exit "$failed"
