#!/usr/bin/env bash
# The built viewer opens libansilove only to draw a picture: the program is
# not linked with it, no other command maps it (the dynamic loader's record
# of every file it opens, LD_DEBUG=files), --png loads it and draws, and
# where it cannot be loaded --png alone fails with a line that says why.
source "$(dirname "$0")/lib.sh"
VIEWER=$(dirname "$VK_BINARY")/varnok-view
SOURCE_DIR=${VARNOKE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
# Two pages, each closed by its pause line: five rows that --check passes.
NEWS=$VK_TMP/NEWS.BBS
printf '@CLS@\r\n@1E@News\xDB\r\n@N@@PAUSE@\r\n@CLS@@0F@More\r\n@N@@PAUSE@\r\n' >"$NEWS"

# Runs the viewer with ARGS, its loader's record in $VK_TMP/ld.*; sets CODE
# and LOADED (the picture libraries the loader opened, one a line).
run_recorded() {
    rm -f "$VK_TMP"/ld.*
    LD_DEBUG=files LD_DEBUG_OUTPUT="$VK_TMP/ld" "$VIEWER" "$@" >"$VK_TMP/stdout" 2>"$VK_TMP/stderr"
    CODE=$?
    LOADED=$(cat "$VK_TMP"/ld.* 2>/dev/null | grep -o 'file=lib\(ansilove\|gd\)[^ ]*' | sort -u)
    [ -n "$(cat "$VK_TMP"/ld.* 2>/dev/null)" ] || vk_fail "LD_DEBUG recorded nothing for $*"
}

test_linked_without_the_picture_libraries() {
    local needed
    needed=$(readelf -d "$VIEWER" | grep NEEDED)
    [ -n "$needed" ] || vk_fail "readelf shows no NEEDED entry"
    if grep 'libansilove\|libgd' <<<"$needed"; then vk_fail "varnok-view is linked with a picture library"; fi
    vk_pass "varnok-view is not linked with libansilove or libgd"
}

test_other_commands_map_no_picture_library() {
    local args
    while IFS= read -r args; do
        eval "set -- $args"
        run_recorded "$@"
        [ "$CODE" = 0 ] || vk_fail "varnok-view $args: exit $CODE: $(cat "$VK_TMP/stderr")"
        [ -z "$LOADED" ] || vk_fail "varnok-view $args mapped $LOADED"
    done <<LIST
--version
--help
--check "$NEWS"
--text "$VK_TMP/o.txt" "$NEWS"
--html "$VK_TMP/o.html" "$NEWS"
--ansi - "$NEWS"
--atom "$VK_TMP/o.xml" --url urn:x "$NEWS"
--json "$VK_TMP/o.json" "$NEWS"
--pcboard - "$NEWS"
LIST
    vk_pass "--version, --help, --check and the text exports map no picture library"
}

test_png_loads_it_and_draws() {
    run_recorded --png "$VK_TMP/o.png" "$NEWS"
    [ "$CODE" = 0 ] || vk_fail "--png: exit $CODE: $(cat "$VK_TMP/stderr")"
    grep -q '^file=libansilove' <<<"$LOADED" || vk_fail "--png did not load libansilove: $LOADED"
    local size
    size=$(/usr/bin/python3 -c 'import sys; from PIL import Image; print("%dx%d" % Image.open(sys.argv[1]).size)' \
        "$VK_TMP/o.png") || vk_fail "the picture does not open"
    [ "$size" = 640x80 ] || vk_fail "the picture is $size, want 640x80 (five rows)"
    vk_pass "--png loads libansilove and draws a picture PIL opens ($size)"
}

test_png_without_the_library() {
    local shim=$VK_TMP/no_ansilove_shim.so
    ${CXX:-c++} -shared -fPIC -O1 -o "$shim" "$SOURCE_DIR/tests/fixtures/viewer/no_ansilove_shim.cpp" -ldl ||
        vk_fail "cannot build the shim"
    LD_PRELOAD=$shim "$VIEWER" --png "$VK_TMP/gone.png" "$NEWS" >"$VK_TMP/stdout" 2>"$VK_TMP/stderr"
    CODE=$?
    [ "$CODE" = 1 ] || vk_fail "--png without the library: exit $CODE, want 1"
    local want="varnok-view: --png needs libansilove.so.1, which cannot be loaded: libansilove.so.1: cannot open shared object file: No such file or directory"
    [ "$(cat "$VK_TMP/stderr")" = "$want" ] || vk_fail "--png without the library said: $(cat "$VK_TMP/stderr")"
    [ -z "$(ls -A "$VK_TMP" | grep gone)" ] || vk_fail "--png left OUT or its temporary file behind"
    LD_PRELOAD=$shim "$VIEWER" --text "$VK_TMP/still.txt" "$NEWS" 2>"$VK_TMP/stderr" ||
        vk_fail "--text without the picture library failed: $(cat "$VK_TMP/stderr")"
    cmp -s "$VK_TMP/still.txt" "$VK_TMP/o.txt" || vk_fail "--text without the picture library wrote other bytes"
    vk_pass "--png without the library: exit 1 and the loader's reason; --text unaffected"
}

test_linked_without_the_picture_libraries
test_other_commands_map_no_picture_library
test_png_loads_it_and_draws
test_png_without_the_library
