#!/usr/bin/env bash
# The viewer at the sizes boards have, timed with hyperfine against its
# yardsticks in the same run, start-up included (each command is a whole
# program run):
#   - `varnok-view --version` against `varnok --version`;
#   - every text export (each --FORMAT that --help lists, --png left out: it
#     draws a picture) and --check of a newsletter made by 60 real import
#     runs (about 200 KB), repeated to 1 MB and to 10 MB, each against `cp`
#     of the same file, with the peak memory of one more run;
#   - the viewer's End key (bench/viewer_end_bench) against `wc -l` of the
#     10 MB file;
#   - with --linearity, the same at 1 GB, where the cost must stay linear
#     and the memory the same.
# Each figure: best and median of the rounds, wall time, and CPU time (user
# + system, hyperfine's mean) beside it; the ratio is to the yardstick's
# best. Goals: --version at most 1.5x, each export and --check at most 3x
# `cp` (1 GB: 4x) and 8 MB of memory, End at most 3x `wc -l`. The files live
# in BENCH_DIR (default /dev/shm: tmpfs), so that the disk is not measured.
#   bash bench/viewer_bench.sh [--linearity] [build-dir]     (default build)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
linearity=0
if [ "${1:-}" = --linearity ]; then linearity=1; shift; fi
build=$(cd "${1:-$repo/build}" && pwd)   # absolute: the board below links to it
ninja -C "$build" varnok varnok-view viewer_end_bench peak_memory_bench skip_pauses_shim >/dev/null
work=$(mktemp -d "${BENCH_DIR:-/dev/shm}/varnoke-viewer-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
viewer=$build/varnok-view

# The newsletter of 60 import runs, each of 20 lines of news (the runs'
# pauses skipped by the shim the assembly benchmark uses).
mkdir -p "$work/board/DISP" "$work/board/HTTP"
ln -s "$build/varnok" "$work/board/varnok"
printf '%s\r\n' reserved NEWS.BBS "Bench Board" 0 60 >"$work/board/VARNOK.CFG"
for run in $(seq 60); do
    for line in $(seq 20); do
        printf 'Run %d, line %d: the file area has new uploads, the echo mail is tossed.\r\n' "$run" "$line"
    done >"$work/board/DISP/IMPORT.\$\$\$"
    (cd "$work/board" && VARNOKE_SOUND=off LD_PRELOAD="$build/bench/skip_pauses_shim.so" ./varnok /I </dev/null >/dev/null)
done
sizes=(1 10)
((linearity)) && sizes+=(1024)
python3 - "$work/board/NEWS.BBS" "$work" "${sizes[@]}" <<'PY'
import sys
unit = open(sys.argv[1], "rb").read()
for mb in map(int, sys.argv[3:]):
    with open(f"{sys.argv[2]}/news-{mb}mb.bbs", "wb") as f:
        for _ in range(mb * (1 << 20) // len(unit) + 1):
            f.write(unit)
PY

echo "machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1)," \
    "files on $(df --output=fstype "$work" | tail -n 1); load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "newsletter of 60 import runs: $(stat -c %s "$work/board/NEWS.BBS") bytes"

# Best and median of the rounds from hyperfine's JSON, and each command's
# ratio to the first (the yardstick).
report() {   # JSON
    python3 - "$1" "$work/" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
base = min(results[0]["times"])
for r in results:
    t = r["times"]
    name = r["command"].replace(sys.argv[2], "")[:52]
    print("   %-52s best %8.2f ms  median %8.2f ms  CPU %8.2f ms  %5.2fx" %
          (name, 1000 * min(t), 1000 * statistics.median(t), 1000 * (r["user"] + r["system"]), min(t) / base))
PY
}
bench() {   # RUNS JSON COMMAND...
    local runs=$1 json=$2
    shift 2
    hyperfine -N -i --runs "$runs" --warmup 2 --export-json "$json" "$@" >/dev/null 2>&1
    report "$json"
}

echo "-- start-up: varnok-view --version against varnok --version"
bench 30 "$work/version.json" "$build/varnok --version" "$viewer --version"

mapfile -t formats < <("$viewer" --help | sed -n 's/^  \(--[a-z0-9-]*\) OUT .*/\1/p' | grep -vx -- --png)
export_command() {   # FORMAT FILE
    case $1 in
        --atom) echo "$viewer --url http://bbs.example/news --atom $work/out $2" ;;
        --utf8) echo "$viewer --utf8 --ansi $work/out $2" ;;
        --check) echo "$viewer --check $2" ;;
        *) echo "$viewer $1 $work/out $2" ;;
    esac
}
for mb in "${sizes[@]}"; do
    file=$work/news-${mb}mb.bbs
    runs=10
    ((mb >= 10)) && runs=5
    ((mb >= 1024)) && runs=3
    echo "== $mb MB: $(stat -c %s "$file") bytes, $(grep -c '@N@@PAUSE@' "$file") pages"
    commands=("cp $file $work/copy")
    for format in "${formats[@]}" --utf8 --check; do commands+=("$(export_command "$format" "$file")"); done
    bench "$runs" "$work/exports.json" "${commands[@]}"
    line="   peak memory:"
    for format in "${formats[@]}" --utf8 --check; do
        # shellcheck disable=SC2046
        line+=" $format $("$build/bench/peak_memory_bench" sh -c "exec $(export_command "$format" "$file") >/dev/null" || true)"
    done
    echo "$line"
    if ((mb >= 10)); then
        echo "-- the End key (from the first page to the last screen) against wc -l"
        bench "$runs" "$work/end.json" "wc -l $file" "$build/bench/viewer_end_bench $file"
        echo "   $("$build/bench/viewer_end_bench" "$file")"
    fi
    rm -f "$work/out" "$work/copy"
done
echo "load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
