#!/usr/bin/env bash
# Sets everything up and runs every test, three times over:
#   build/       the program as it ships (g++): the in-process tests on the
#                headless screen and the built program in tmux
#   build-asan/  the same tests with everything built under AddressSanitizer
#                and UndefinedBehaviorSanitizer (VARNOKE_SANITIZE)
#   build-fuzz/  every fuzz target for a few seconds (clang, libFuzzer,
#                VARNOKE_FUZZ)
# The tests labelled "waits" (the built program in tmux, the docs' commands)
# spend most of their time in the program's pauses, so each build's run of
# them goes on beside the rest: beside that build's other tests and the next
# build's compile, which run niced so that the waiting tests get a processor
# the moment they need one. The last line sums up the three builds.
set -euo pipefail
cd "$(dirname "$0")/.."
# Chromium too, for the test that compares the web page export in a browser
# with the viewer's screen.
VARNOKE_WITH_CHROMIUM=1 bash tools/setup-deps.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOKE_SANITIZE=ON \
    -DVARNOKE_BUILD_BENCH=OFF >/dev/null
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVARNOKE_FUZZ=ON -DVARNOKE_BUILD_TESTS=OFF -DVARNOKE_BUILD_BENCH=OFF >/dev/null

cpus=$(nproc)
# The waiting tests use a small part of a processor each: four of them to a
# processor, and at least eight.
waiting_jobs=$((cpus * 4 > 8 ? cpus * 4 : 8))
logs=$(mktemp -d)
waiting_pids=()
# A build that fails ends the script: the waiting tests already started are
# waited for first, so that none outlives it.
trap 'for pid in "${waiting_pids[@]}"; do wait "$pid" 2>/dev/null || true; done; rm -rf "$logs"' EXIT

# Runs ctest in build directory $2 at niceness $1 with the further arguments
# $4.., its output in $logs/$3.log and its exit status in $logs/$3.status.
run_ctest() {
    local niceness=$1 dir=$2 name=$3 status=0
    shift 3
    (cd "$dir" && nice -n "$niceness" ctest --output-on-failure --timeout 600 "$@") >"$logs/$name.log" 2>&1 ||
        status=$?
    echo "$status" >"$logs/$name.status"
}
# Starts the waiting tests of build directory $1 in the background.
start_waiting() {
    run_ctest 0 "$1" "$1.waits" -L waits -j "$waiting_jobs" &
    waiting_pids+=($!)
    echo "[$SECONDS s] $1: the waiting tests (label waits) started, $waiting_jobs at a time"
}
# Runs the other tests of build directory $1, niced.
run_busy() {
    echo "[$SECONDS s] $1: the other tests, $cpus at a time"
    run_ctest 10 "$1" "$1.busy" -LE waits -j "$cpus"
    cat "$logs/$1.busy.log"
    echo "[$SECONDS s] $1: the other tests done"
}

echo "[$SECONDS s] the packages are there and build/ is built"
start_waiting build
run_busy build
echo "[$SECONDS s] build-asan: building"
nice -n 10 ninja -C build-asan
start_waiting build-asan
run_busy build-asan
echo "[$SECONDS s] build-fuzz: building"
nice -n 10 ninja -C build-fuzz
run_busy build-fuzz
for pid in "${waiting_pids[@]}"; do wait "$pid"; done
for dir in build build-asan; do cat "$logs/$dir.waits.log"; done
echo "[$SECONDS s] every test done"

# One summary a build: its runs' passed, failed and total counts added up.
failed=0
summaries=()
for dir in build build-asan build-fuzz; do
    passed=0 failing=0 total=0 missing=""
    for part in busy waits; do
        [ -e "$logs/$dir.$part.status" ] || continue
        [ "$(cat "$logs/$dir.$part.status")" = 0 ] || failed=1
        line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$logs/$dir.$part.log" | tail -n 1 || true)
        if [ -z "$line" ]; then
            missing+=" ($part: no summary, ctest exit $(cat "$logs/$dir.$part.status"))"
            failed=1
            continue
        fi
        read -r f t <<<"$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1 \2/' <<<"$line")"
        failing=$((failing + f)) total=$((total + t)) passed=$((passed + t - f))
    done
    percent=$((total ? 100 * passed / total : 0))
    summaries+=("$dir: $percent% tests passed, $failing tests failed out of $total$missing")
done
echo
printf '%s\n' "${summaries[@]}" | sed '$!s/$/;/' | paste -sd' ' | sed 's/^/Summary: /'
exit "$failed"
