# The built program in import mode with no terminal, as a scheduler runs it:
# four runs in a row take the colour schemes in turn, and every failure of
# the conversion and the assembly gives its message and exit code, leaves
# the files it should and never harms the newsletter. Failures that a board
# cannot be arranged into (a file vanishing between two opens, a disk that
# fills during the final copy) are injected with a small LD_PRELOAD shim.
# Run: bash tests/tmux/import_runs_test.sh <path-to-varnok> <build-dir>

set -u
BINARY=$(realpath "${1:?usage: $0 <path-to-varnok> <build-dir>}")
SOURCE_DIR=${VARNOKE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/scratch.sh"

build_fault_shim

OLD=$'@CLS@ \r\n@0F@ the old page\r\n@N@@PAUSE@ \r\n'
OLD_WEB=$'<html>old</html>\r\n'
NEWS=$'The operator\'s news\r\n'
printf '%s' "$OLD" >"$TMP/old.bbs"
printf '%s' "$OLD_WEB" >"$TMP/old.htm"

new_board() {
    local board
    board=$(mktemp -d "$TMP/board-XXXXXX")
    mkdir -p "$board/DISP" "$board/HTTP"
    ln -s "$BINARY" "$board/varnok"
    printf 'reserved\r\nNEWS.BBS\r\nTest Board\r\n0\r\n5\r\n' >"$board/VARNOK.CFG"
    printf '%s' "$OLD" >"$board/NEWS.BBS"
    printf '%s' "$OLD_WEB" >"$board/HTTP/NEWSLTR.HTM"
    printf '%s' "$NEWS" >"$board/DISP/IMPORT.\$\$\$"
    echo "$board"
}

# Runs ./varnok /I in BOARD with the environment given after it; sets CODE
# and OUT (standard output).
run_import() {
    local board=$1
    shift
    OUT=$(cd "$board" && env "$@" ./varnok /I </dev/null 2>"$board/stderr")
    CODE=$?
}

expect_file() { [ -e "$1/$2" ] || fail "$3: $2 should be left"; }
expect_no_file() { [ ! -e "$1/$2" ] || fail "$3: $2 should be gone"; }
expect_old_newsletter() {
    cmp -s "$1/NEWS.BBS" "$TMP/old.bbs" || fail "$2: the newsletter changed"
    [ -z "$(find "$1" -name '.varnoke-NEWS.BBS.*')" ] || fail "$2: a temporary newsletter was left"
}

test_four_runs_rotate_the_schemes() {
    local board codes="" run
    board=$(new_board)
    rm "$board/NEWS.BBS"
    for run in 1 2 3 4; do
        printf 'News of run %s\r\n' "$run" >"$board/DISP/IMPORT.\$\$\$"
        run_import "$board"
        [ "$CODE" = 0 ] || fail "rotation: run $run exit code $CODE"
        codes="$codes $(sed -n 2p "$board/NEWS.BBS" | cut -c1-4)"
    done
    [ "$codes" = " @0B@ @0F@ @0C@ @0B@" ] || fail "rotation: presents codes$codes"
    [ "$(grep -c '@N@@PAUSE@' "$board/NEWS.BBS")" = 4 ] || fail "rotation: not four pages"
    [ "$(grep -ao 'News of run [0-9]' "$board/NEWS.BBS" | tr -d '\n')" = \
        "News of run 4News of run 3News of run 2News of run 1" ] || fail "rotation: pages out of order"
    grep -q ' News of run 4' "$board/HTTP/NEWSLTR.HTM" || fail "rotation: web page not of the last run"
    pass "four /I runs give schemes 0, 1, 2, 0, newest page first"
}

# name | set-up | environment | exit code | output contains | files left | files gone
test_failure_rows() {
    local board name setup envs code text left gone f
    while IFS='|' read -r name setup envs code text left gone; do
        board=$(new_board)
        (cd "$board" && eval "$setup")
        envs=${envs//@SHIM@/$SHIM}
        # shellcheck disable=SC2086
        run_import "$board" $envs
        [ "$CODE" = "$code" ] || fail "$name: exit code $CODE, expected $code (output: $OUT)"
        [[ "$OUT" == *"$text"* ]] || fail "$name: output '$OUT' lacks '$text'"
        for f in $left; do expect_file "$board" "$f" "$name"; done
        for f in $gone; do expect_no_file "$board" "$f" "$name"; done
        expect_old_newsletter "$board" "$name"
        pass "$name"
    done <<'EOF_ROWS'
no import file|rm 'DISP/IMPORT.$$$'|NO_FAULT=1|7|Problem with import File!!!! ||DISP/VKBODY.$$$
body file cannot be created|mkdir 'DISP/VKBODY.$$$'|NO_FAULT=1|7|Problem with import File!!!! |DISP/IMPORT.$$$|
import file gone for the second pass|:|LD_PRELOAD=@SHIM@ VK_FAIL_OPEN=DISP/IMPORT.:3|7|Problem with import File!!!! |DISP/VKBODY.$$$ DISP/IMPORT.$$$|
web page cannot be created|rm -r HTTP|NO_FAULT=1|7|Problem with import File!!!! |DISP/VKBODY.$$$ DISP/IMPORT.$$$|
body file gone before the assembly|:|LD_PRELOAD=@SHIM@ VK_FAIL_OPEN=VKBODY.$$$:2|1||DISP/IMPORT.$$$|NEWS.$$$
work file cannot be created|mkdir 'NEWS.$$$'|NO_FAULT=1|7|Problem with import File!!!! |DISP/VKBODY.$$$ DISP/IMPORT.$$$|
work file cannot be read back|:|LD_PRELOAD=@SHIM@ VK_FAIL_RENAME_FROM=NEWS.$$$ VK_FAIL_SEEK=NEWS.$$$|1|  *** Problem with Temporary Newsletter ||DISP/VKBODY.$$$ DISP/IMPORT.$$$ NEWS.$$$
newsletter directory missing|printf 'r\r\nNO/DIR/NEWS.BBS\r\nB\r\n0\r\n5\r\n' >VARNOK.CFG|NO_FAULT=1|1|cannot open the newsletter file NO/DIR/NEWS.BBS|DISP/IMPORT.$$$ DISP/VKBODY.$$$|
disk full while the newsletter is copied|:|LD_PRELOAD=@SHIM@ VK_FAIL_RENAME_FROM=NEWS.$$$ VK_FAIL_COPY=/.varnoke-NEWS.BBS.|1|cannot write the newsletter file NEWS.BBS: No space left on device|DISP/IMPORT.$$$|
newsletter cannot be synced|:|LD_PRELOAD=@SHIM@ VK_FAIL_RENAME_FROM=NEWS.$$$ VK_FAIL_FSYNC=/.varnoke-NEWS.BBS.|1|cannot write the newsletter file NEWS.BBS: Input/output error|DISP/IMPORT.$$$|
newsletter cannot be renamed into place|:|LD_PRELOAD=@SHIM@ VK_FAIL_RENAME=NEWS.BBS|1|cannot write the newsletter file NEWS.BBS: Input/output error|DISP/IMPORT.$$$|
web page disk full|:|LD_PRELOAD=@SHIM@ VK_FAIL_COPY=/.varnoke-NEWSLTR.HTM.|7|cannot write the web page ./HTTP/NEWSLTR.HTM: No space left on device|DISP/IMPORT.$$$ DISP/VKBODY.$$$|
EOF_ROWS
}

test_web_page_failures_leave_the_old_page() {
    local board
    board=$(new_board)
    run_import "$board" LD_PRELOAD="$SHIM" VK_FAIL_FSYNC=/.varnoke-NEWSLTR.HTM.
    [ "$CODE" = 7 ] || fail "web page sync: exit code $CODE"
    cmp -s "$board/HTTP/NEWSLTR.HTM" "$TMP/old.htm" || fail "web page sync: the old web page changed"
    [ -z "$(find "$board/HTTP" -name '.varnoke-NEWSLTR.HTM.*')" ] || fail "web page sync: a temporary page was left"
    pass "a web page that cannot be written leaves the old one whole"
}

# On the newsletter's file system the work file itself is renamed into place,
# with the old newsletter's mode: no temporary newsletter is made (one that
# cannot be created changes nothing). Where the rename or the sync of the
# work file fails, or the newsletter is on another file system, the work
# file is copied instead; every way ends with the news in the newsletter.
# name | set-up | environment
test_one_pass_and_its_fallbacks() {
    local board name setup envs inode
    while IFS='|' read -r name setup envs; do
        board=$(new_board)
        chmod 640 "$board/NEWS.BBS"
        (cd "$board" && eval "$setup")
        envs=${envs//@SHIM@/$SHIM}
        # shellcheck disable=SC2086
        run_import "$board" $envs
        [ "$CODE" = 0 ] || fail "$name: exit code $CODE (output: $OUT)"
        LC_ALL=C grep -qa "The operator's news" "$board/NEWS.BBS" || fail "$name: the news is not in the newsletter"
        LC_ALL=C grep -qa "the old page" "$board/NEWS.BBS" || fail "$name: the old page is gone"
        [ "$(stat -L -c %a "$board/NEWS.BBS")" = 640 ] || fail "$name: mode $(stat -L -c %a "$board/NEWS.BBS")"
        [ -z "$(find -L "$board" -name '.varnoke-NEWS.BBS.*' -o -name 'NEWS.$$$')" ] || fail "$name: a work or temporary file was left"
        pass "$name"
    done <<'EOF_ROWS'
one pass: no temporary newsletter is needed|:|LD_PRELOAD=@SHIM@ VK_FAIL_CREATE=.varnoke-NEWS.BBS.
the work file cannot be renamed there: copied|:|LD_PRELOAD=@SHIM@ VK_FAIL_RENAME_FROM=NEWS.$$$
the work file cannot be synced: copied|:|LD_PRELOAD=@SHIM@ VK_FAIL_FSYNC=NEWS.$$$
EOF_ROWS
    # The newsletter on another file system: copied there through a temporary file.
    local other
    other=$(mktemp -d /dev/shm/varnoke-other-XXXXXX 2>/dev/null) || return 0
    if [ "$(stat -c %d "$other")" != "$(stat -c %d "$TMP")" ]; then
        board=$(new_board)
        printf '%s' "$OLD" >"$other/NEWS.BBS"
        chmod 640 "$other/NEWS.BBS"
        printf 'reserved\r\n%s/NEWS.BBS\r\nTest Board\r\n0\r\n5\r\n' "$other" >"$board/VARNOK.CFG"
        run_import "$board"
        [ "$CODE" = 0 ] || fail "another file system: exit code $CODE (output: $OUT)"
        LC_ALL=C grep -qa "The operator's news" "$other/NEWS.BBS" || fail "another file system: no news"
        [ "$(stat -c %a "$other/NEWS.BBS")" = 640 ] || fail "another file system: mode changed"
        [ ! -e "$board/NEWS.\$\$\$" ] || fail "another file system: the work file was left"
        pass "a newsletter on another file system is copied into place"
    fi
    rm -rf "$other"
}

test_four_runs_rotate_the_schemes
test_failure_rows
test_web_page_failures_leave_the_old_page
test_one_pass_and_its_fallbacks
