#!/usr/bin/env bash
# The build keeps the folders' direction: a folder's sources see only the
# headers of the folders it may use (build/include/<folder>/ on their include
# path, as the build's own compile commands show), so a wrong-way include
# does not compile; curses, a system header that no include path can hide,
# is included only in terminal/; and the kit's state only in kit/.
#   include_direction_test.sh SOURCE_DIR BUILD_DIR CXX
set -euo pipefail
src=$1 build=$2 cxx=$3
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
failures=0

# The include path the build really gives a folder's sources: the -I flags
# of the first of its files in compile_commands.json.
include_flags() {
    grep -m1 -E "\"command\": .* -c $src/$1/[^/]+\.cpp\"" "$build/compile_commands.json" |
        grep -oE -- '-I[^ ]+' || true
}

# Compiles `#include "<header>"` with the given flags.
compiles() {
    local header=$1; shift
    printf '#include "%s"\n' "$header" > "$probe_dir/probe.cpp"
    "$cxx" -std=c++20 -fsyntax-only "$@" "$probe_dir/probe.cpp" 2>/dev/null
}

# One header of each folder, and what each folder may include: itself and
# the folders below it.
declare -A header=(
    [kit]=kit/platform.h [dosfs]=dosfs/dos_file.h [help]=help/help.h [run]=run/run_end.h
    [news]=news/assembly.h [app]=app/run_sequence.h [terminal]=terminal/terminal_ncurses.h
    [headless]=headless/headless_terminal.h [speaker]=speaker/speaker_select.h
    [display]=display/display_scanner.h [exports]=exports/export_sink.h [picture]=picture/png_export.h
    [viewer]=viewer/view_program.h [post]=post/post_news.h [setup]=setup/setup_run.h
    [ftn]=ftn/packet.h
)
declare -A may_use=(
    [kit]="kit" [dosfs]="dosfs" [help]="help kit dosfs" [run]="run kit help dosfs"
    [news]="news run display kit help dosfs" [terminal]="terminal kit" [headless]="headless kit"
    [speaker]="speaker kit" [app]="app news run display kit help dosfs terminal headless speaker"
    [display]="display kit dosfs" [exports]="exports display kit dosfs"
    [picture]="picture exports display kit dosfs"
    [viewer]="viewer picture exports display kit dosfs terminal speaker ftn" [post]="post kit dosfs ftn"
    [setup]="setup kit dosfs" [ftn]="ftn kit dosfs"
)
for folder in "${!may_use[@]}"; do
    mapfile -t flags < <(include_flags "$folder")
    if [ "${#flags[@]}" -eq 0 ]; then
        echo "FAIL: no compile command for $folder/ in $build/compile_commands.json"; failures=$((failures + 1))
        continue
    fi
    for other in "${!header[@]}"; do
        allowed=no
        [[ " ${may_use[$folder]} " == *" $other "* ]] && allowed=yes
        if compiles "${header[$other]}" "${flags[@]}"; then can=yes; else can=no; fi
        if [ "$can" != "$allowed" ]; then
            echo "FAIL: $folder/ including ${header[$other]}: compiles=$can, allowed=$allowed"
            failures=$((failures + 1))
        fi
    done
done

if hits=$(grep -rlE '#include <n?curses(w/)?[a-z]*\.h>' "$src" --include='*.cpp' --include='*.h' \
              --exclude-dir=terminal --exclude-dir='build*' --exclude-dir=.git); then
    echo "FAIL: curses included outside terminal/:"; echo "$hits"; failures=$((failures + 1))
fi

# The kit's state is the kit's own: every other folder changes the screen,
# the cursor, the help category and the speaker through kit operations.
if hits=$(grep -rlE '#include "kit/kit_state.h"' "$src" --include='*.cpp' --include='*.h' \
              --exclude-dir=kit --exclude-dir=tests --exclude-dir=bench --exclude-dir='build*' --exclude-dir=.git); then
    echo "FAIL: the kit's state included outside kit/:"; echo "$hits"; failures=$((failures + 1))
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
