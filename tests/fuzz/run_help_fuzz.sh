#!/usr/bin/env bash
# Builds the help file fuzz target with clang's libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, then runs it.
#   tests/fuzz/run_help_fuzz.sh [seconds [extra libFuzzer flags...]]
# Not part of the normal build: it needs clang++ and its fuzzer runtime.
# The corpus is seeded with the shipped help file when a build has made it
# (HELP_FILE=path, default build/VARNOK.HLP).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
shift || true
out=${FUZZ_BUILD_DIR:-$root/build-fuzz}
mkdir -p "$out/corpus"

sources=()
for name in help_file help_page help_window window window_output kit_state kit_error dos_path cp437 \
            headless_terminal hot_keys keyboard screen_ops key_codes; do
    sources+=("$(ls "$root"/{kit,help,dosfs,headless}/"$name".cpp 2>/dev/null)")
done
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "$here/help_fuzz.cpp" "${sources[@]}" -o "$out/help_fuzz"

seed=${HELP_FILE:-$root/build/VARNOK.HLP}
[[ -f $seed ]] && cp "$seed" "$out/corpus/shipped.hlp"
printf '*I\r\n' > "$out/corpus/index-line-only.hlp"

"$out/help_fuzz" -max_total_time="$seconds" -max_len=16384 -timeout=10 -dict="$here/help.dict" "$@" "$out/corpus"
