#!/usr/bin/env bash
# Runs one fuzz target for a while:
#   tests/fuzz/run_fuzz.sh TARGET SECONDS [libFuzzer flags...]
# TARGET is config, import, import_run, newsletter, keys, form, editor,
# help, viewer or echomail (the *_fuzz.cpp files here). Builds the target first in
# build-fuzz/ (clang++, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer),
# unless FUZZ_NO_BUILD=1.
#
# The corpus grows in build-fuzz/corpus/TARGET/ from run to run, seeded from
# tests/fuzz/corpus/TARGET/; a crash, a broken check or a sanitizer report
# stops the run and leaves the input in build-fuzz/findings/TARGET/. With
# FUZZ_SMOKE=1 (the tests' short runs) the corpus is a fresh scratch copy.
# The last line printed is "fuzz TARGET: N executions in S s".
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
target=${1:?usage: run_fuzz.sh TARGET SECONDS [libFuzzer flags...]}
seconds=${2:?usage: run_fuzz.sh TARGET SECONDS [libFuzzer flags...]}
shift 2
out=${FUZZ_BUILD_DIR:-$root/build-fuzz}
binary=$out/tests/fuzz/${target}_fuzz
seeds=$here/corpus/$target

if [[ ! -f $here/${target}_fuzz.cpp ]]; then
    echo "run_fuzz.sh: no fuzz target '$target' (tests/fuzz/${target}_fuzz.cpp)" >&2
    exit 2
fi
if [[ ${FUZZ_NO_BUILD:-0} != 1 ]]; then
    if [[ ! -f $out/build.ninja ]]; then
        cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
            -DVARNOKE_FUZZ=ON -DVARNOKE_BUILD_TESTS=OFF -DVARNOKE_BUILD_BENCH=OFF >/dev/null
    fi
    ninja -C "$out" "${target}_fuzz" >/dev/null
fi

# How long an input may be: enough for the file or key stream it stands for.
case $target in
    config) max_len=1024 ;;
    keys) max_len=2048 ;;
    form | editor) max_len=2048 ;;
    help) max_len=16384 ;;
    # Room for pages past the rows an export holds in memory, and for
    # thousands of pages: 2,049 pause lines take 22 KB.
    viewer) max_len=32768 ;;
    *) max_len=8192 ;;
esac
dict=()
[[ -f $here/$target.dict ]] && dict=(-dict="$here/$target.dict")

findings=$out/findings/$target
scratch=()
if [[ ${FUZZ_SMOKE:-0} == 1 ]]; then
    corpus=$(mktemp -d "${TMPDIR:-/tmp}/varnoke-fuzz-$target-XXXXXX")
    scratch+=("$corpus")
else
    corpus=$out/corpus/$target
fi
log=$(mktemp "${TMPDIR:-/tmp}/varnoke-fuzz-$target-log-XXXXXX")
scratch+=("$log")
# The targets' own files (fuzz_scratch.h), in memory where /dev/shm is.
scratch_base=/tmp
[[ -d /dev/shm && -w /dev/shm ]] && scratch_base=/dev/shm
VARNOKE_FUZZ_SCRATCH=$(mktemp -d "$scratch_base/varnoke-fuzz-$target-files-XXXXXX")
export VARNOKE_FUZZ_SCRATCH
scratch+=("$VARNOKE_FUZZ_SCRATCH")
trap 'rm -rf "${scratch[@]}"' EXIT
mkdir -p "$corpus" "$findings"

# Progress lines are left out of what is shown; the statistics stay.
status=0
"$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$findings/" "${dict[@]}" "$@" "$corpus" "$seeds" 2>&1 | tee "$log" | grep -v '^#[0-9]' ||
    status=${PIPESTATUS[0]}
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
if ((status != 0)); then
    echo "fuzz $target: FAILED (exit $status); the input is in $findings/" >&2
    exit "$status"
fi
echo "fuzz $target: ${runs:-?} executions in ${took:-$seconds} s"
