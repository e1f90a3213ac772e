# varnok-post of a 4 MB post, against the built program, ended at each of
# its file operations in turn (SIGTERM, SIGHUP, SIGINT and SIGKILL by turns,
# sent by the fault shim right after the operation) and while it reads a
# pipe that has not ended: the import file holds either what it held before
# or that and the whole post, never a part of it; a signal it can catch
# ends it with one line that says which (exit status 128 + the signal's
# number) and leaves no file of its own; what SIGKILL leaves goes with the
# next post.
# Run: bash tests/tmux/post_whole_test.sh <path-to-varnok> <build-dir>

set -u
POST=$(realpath "${2:?usage: $0 <path-to-varnok> <build-dir>}/varnok-post")
SOURCE_DIR=${VARNOKE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/scratch.sh"

build_fault_shim

IMPORT='DISP/IMPORT.$$$'
BOARD=$TMP/board
mkdir -p "$BOARD/DISP"
printf 'reserved\r\nNEWS.BBS\r\nPost Board\r\n0\r\n5\r\n' >"$BOARD/VARNOK.CFG"
printf 'earlier news\r\n' >"$TMP/before"
# 4 MB of lines of text.
head -c 3000000 /dev/urandom | base64 >"$TMP/post.txt"
cp "$TMP/before" "$BOARD/$IMPORT"
"$POST" --board "$BOARD" "$TMP/post.txt" || fail "the uninterrupted post failed"
cp "$BOARD/$IMPORT" "$TMP/whole"
[ "$(stat -c %s "$TMP/whole")" -gt 4000000 ] || fail "the whole post is only $(stat -c %s "$TMP/whole") bytes"

# What the import file holds: "absent", "whole" or "partial".
outcome() {
    if cmp -s "$BOARD/$IMPORT" "$TMP/before"; then echo absent
    elif cmp -s "$BOARD/$IMPORT" "$TMP/whole"; then echo whole
    else echo partial; fi
}
signal_name() { case $1 in 1) echo SIGHUP ;; 2) echo SIGINT ;; 9) echo SIGKILL ;; 15) echo SIGTERM ;; esac; }

killed_at_each_operation() {
    local ops n sig code state line tally=""
    cp "$TMP/before" "$BOARD/$IMPORT"
    VK_KILL_UNDER="$BOARD/" VK_COUNT_OPS="$TMP/count" LD_PRELOAD="$SHIM" "$POST" --board "$BOARD" "$TMP/post.txt" ||
        fail "the counted post failed"
    ops=$(cat "$TMP/count")
    [ "$ops" -gt 20 ] || fail "only $ops operations counted for a 4 MB post"
    local -a signals=(15 1 2 9)
    for n in $(seq "$ops"); do
        sig=${signals[$((n % 4))]}
        cp "$TMP/before" "$BOARD/$IMPORT"
        rm -f "$BOARD"/DISP/.varnoke-*
        # (In a shell of its own, whose report of the signal is not wanted.)
        (env --default-signal=INT VK_KILL_UNDER="$BOARD/" VK_KILL_AFTER="$n" VK_KILL_SIGNAL="$sig" LD_PRELOAD="$SHIM" \
            "$POST" --board "$BOARD" "$TMP/post.txt" 2>"$TMP/err"; exit $?) 2>/dev/null
        code=$?
        state=$(outcome)
        line=$(cat "$TMP/err")
        [ "$state" != partial ] || fail "operation $n, $(signal_name "$sig"): a part of the post is in the import file"
        [ "$code" = $((128 + sig)) ] || fail "operation $n, $(signal_name "$sig"): exit $code ($line)"
        tally+="$state "
        [ "$sig" = 9 ] && continue
        case $state in
            absent) [ "$line" = "varnok-post: ended by $(signal_name "$sig"); nothing was posted" ] ;;
            whole) [ "$line" = "varnok-post: ended by $(signal_name "$sig"); the news was posted" ] ;;
        esac || fail "operation $n, $(signal_name "$sig"), post $state: stderr '$line'"
        [ -z "$(find "$BOARD/DISP" -name '.varnoke-*')" ] || fail "operation $n, $(signal_name "$sig"): its file was left"
    done
    [[ "$tally" == *absent* && "$tally" == *whole* ]] || fail "the kills never landed on both sides of the post: $tally"
    pass "killed after each of $ops operations of a 4 MB post: $(tr ' ' '\n' <<<"$tally" | grep . | sort | uniq -c | sed 's/^ *//' | paste -sd, -), never a part; each catchable signal's line true"
}

# What a post killed outright leaves (its new import file, half written
# beside the import file) goes with the next post of the same account.
killed_outright_then_posted() {
    cp "$TMP/before" "$BOARD/$IMPORT"
    (env VK_KILL_UNDER="$BOARD/" VK_KILL_AFTER=20 VK_KILL_SIGNAL=9 LD_PRELOAD="$SHIM" \
        "$POST" --board "$BOARD" "$TMP/post.txt" 2>/dev/null; exit $?) 2>/dev/null
    [ -n "$(find "$BOARD/DISP" -name '.varnoke-IMPORT.*')" ] || fail "a post killed outright left no file to clear"
    printf 'the next post\n' | "$POST" --board "$BOARD" || fail "the post after one killed outright failed"
    [ -z "$(find "$BOARD/DISP" -name '.varnoke-*')" ] || fail "the next post left the killed one's file"
    cmp -s "$BOARD/$IMPORT" <(cat "$TMP/before"; printf 'the next post\r\n') || fail "the next post: the import file is wrong"
    pass "a post killed outright leaves its half-written file, which the next post removes"
}

signalled_while_reading() {
    local sig code
    for sig in 15 1 2; do
        cp "$TMP/before" "$BOARD/$IMPORT"
        rm -f "$TMP/fifo"
        mkfifo "$TMP/fifo"
        env --default-signal=INT "$POST" --board "$BOARD" <"$TMP/fifo" 2>"$TMP/err" &
        local pid=$!
        exec 7>"$TMP/fifo"
        printf 'half a line' >&7
        # The post is reading once its standard input is open at both ends.
        sleep 0.2
        kill -"$sig" "$pid"
        wait "$pid" 2>/dev/null
        code=$?
        exec 7>&-
        [ "$code" = $((128 + sig)) ] || fail "$(signal_name "$sig") while reading: exit $code"
        [ "$(cat "$TMP/err")" = "varnok-post: ended by $(signal_name "$sig"); nothing was posted" ] ||
            fail "$(signal_name "$sig") while reading: stderr '$(cat "$TMP/err")'"
        [ "$(outcome)" = absent ] || fail "$(signal_name "$sig") while reading: the import file changed"
    done
    pass "SIGTERM, SIGHUP and SIGINT while the post reads a pipe: one line, nothing posted, exit 128 + the signal"
}

killed_at_each_operation
killed_outright_then_posted
signalled_while_reading
