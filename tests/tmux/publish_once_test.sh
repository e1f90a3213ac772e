# Published exactly once: an import run of the built program is killed right
# after each of its file operations in turn (an LD_PRELOAD shim counts them),
# then the board is run again. Right after the kill the newsletter and the
# web page are each the complete old or the complete new file; after the next
# run they are the new ones, the news is in the newsletter exactly once, and
# no file of the run is left behind.
# Run: bash tests/tmux/publish_once_test.sh <path-to-varnok> <build-dir>

set -u
BINARY=$(realpath "${1:?usage: $0 <path-to-varnok> <build-dir>}")
SOURCE_DIR=${VARNOKE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/scratch.sh"
JOBS=${VK_ONCE_JOBS:-8}

build_fault_shim

NEWS_LINE="News that must be published once"
printf '@CLS@ \r\n@0F@ the old page\r\n@N@@PAUSE@ \r\n@CLS@ \r\n@0B@ older\r\n@N@@PAUSE@ \r\n' >"$TMP/old.bbs"
printf '<html>old</html>\r\n' >"$TMP/old.htm"

# A board in DIR with the old newsletter and web page and the news to import.
make_board() {
    mkdir -p "$1/DISP" "$1/HTTP"
    ln -s "$BINARY" "$1/varnok"
    printf 'reserved\r\nNEWS.BBS\r\nOnce Board\r\n0\r\n9999\r\n' >"$1/VARNOK.CFG"
    cp "$TMP/old.bbs" "$1/NEWS.BBS"
    cp "$TMP/old.htm" "$1/HTTP/NEWSLTR.HTM"
    printf '%s\r\n' "$NEWS_LINE" >"$1/DISP/IMPORT.\$\$\$"
}

# The uninterrupted run: how many file operations it makes, and the files
# it leaves.
make_board "$TMP/reference"
(cd "$TMP/reference" && VK_KILL_UNDER="$TMP/reference/" VK_COUNT_OPS="$TMP/count" LD_PRELOAD="$SHIM" \
    ./varnok /I </dev/null >/dev/null) || fail "the uninterrupted run failed"
OPERATIONS=$(cat "$TMP/count")
[ "$OPERATIONS" -gt 10 ] || fail "only $OPERATIONS file operations counted"
cp "$TMP/reference/NEWS.BBS" "$TMP/new.bbs"
cp "$TMP/reference/HTTP/NEWSLTR.HTM" "$TMP/new.htm"

# One attempt: killed after operation N, checked, run again, checked. Writes
# "old" or "new" (the newsletter right after the kill) to its result file,
# or the failure.
attempt() {
    local n=$1 board=$TMP/attempt-$1 state code
    make_board "$board"
    (cd "$board" && VK_KILL_UNDER="$board/" VK_KILL_AFTER="$n" LD_PRELOAD="$SHIM" \
        exec ./varnok /I </dev/null >/dev/null 2>&1)
    code=$?
    [ "$code" = 137 ] || { echo "operation $n: the run was not killed (exit code $code)"; return; }
    if cmp -s "$board/NEWS.BBS" "$TMP/old.bbs"; then state=old
    elif cmp -s "$board/NEWS.BBS" "$TMP/new.bbs"; then state=new
    else echo "operation $n: the newsletter is neither the old nor the new one"; return; fi
    cmp -s "$board/HTTP/NEWSLTR.HTM" "$TMP/old.htm" || cmp -s "$board/HTTP/NEWSLTR.HTM" "$TMP/new.htm" ||
        { echo "operation $n: the web page is neither the old nor the new one"; return; }
    (cd "$board" && ./varnok /I </dev/null >/dev/null 2>"$board/stderr")
    code=$?
    [ "$code" = 0 ] || [ "$code" = 7 ] || { echo "operation $n: the next run ended with $code"; return; }
    cmp -s "$board/NEWS.BBS" "$TMP/new.bbs" ||
        { echo "operation $n ($state): after the next run the news is there $(grep -ac "$NEWS_LINE" "$board/NEWS.BBS") times"; return; }
    cmp -s "$board/HTTP/NEWSLTR.HTM" "$TMP/new.htm" || { echo "operation $n: the web page is not the new one"; return; }
    local left
    left=$(cd "$board" && find . -name 'IMPORT.*' -o -name 'VKBODY.$$$' -o -name 'NEWS.$$$' -o -name '.varnoke-NEWS.BBS.*' -o -name '.varnoke-NEWSLTR.HTM.*')
    [ -z "$left" ] || { echo "operation $n ($state): left behind: $left"; return; }
    echo "$state $code"
}

for n in $(seq "$OPERATIONS"); do
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n; done
    attempt "$n" >"$TMP/result-$n" 2>/dev/null &
done
wait

old=0 new=0 cleaned=0
for n in $(seq "$OPERATIONS"); do
    result=$(cat "$TMP/result-$n")
    case $result in
        "old 0") old=$((old + 1)) ;;
        "new 0" | "new 7") new=$((new + 1)) ;;
        *) fail "$result" ;;
    esac
    # The kills that fell after the rename and before the import file was
    # deleted: the next run found the news published and only cleaned up.
    grep -q "was stopped after it had published its news" "$TMP/attempt-$n/stderr" && cleaned=$((cleaned + 1))
done
[ "$old" -gt 0 ] && [ "$new" -gt 0 ] || fail "every kill fell on the same side of the rename ($old old, $new new)"
[ "$cleaned" -gt 0 ] || fail "no kill fell between the rename and the clean-up"
echo "PASS: killed after each of $OPERATIONS file operations and run again: the news published once every time ($old kills before the rename, $new after it, $cleaned of them before the clean-up)"
