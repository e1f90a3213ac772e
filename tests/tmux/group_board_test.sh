# A board shared with a group and with root, against the built program:
#   - a newsletter and a web page that a root run creates are the board
#     owner's, and the owner's next run goes on;
#   - a lock record of the owner's makes root remove only the owner's own
#     temporary files, never another account's, of whatever name;
#   - on a group-writable board where the companion (in the board's group)
#     posts first, the lock and import files are the group's, the owner
#     posts after it, and the owner's run killed after any of its file
#     operations is completed by the next run, the news published once.
# Needs root (setpriv, chown). Run: bash tests/tmux/group_board_test.sh <path-to-varnok> <build-dir>

set -u
source "$(dirname "$0")/board_accounts.sh"

# --- Files a root run creates; temporary files of other accounts ---------------

root_creates() {
    local board f
    board=$(new_board)
    rm "$board/NEWS.BBS" "$board/HTTP/NEWSLTR.HTM"
    local mask
    mask=$(umask)
    umask 022
    run_in root "$board"
    umask "$mask"
    [ "$CODE" = 0 ] || fail "root run on a board without a newsletter: exit $CODE ($ERR)"
    for f in NEWS.BBS HTTP/NEWSLTR.HTM; do
        [ "$(mode_owner "$board/$f")" = "644 $SYSOP $SYSOP" ] || fail "root run: the new $f is $(mode_owner "$board/$f")"
    done
    printf 'the next news\r\n' >"$board/$IMPORT"
    chown "$SYSOP:$SYSOP" "$board/$IMPORT"
    run_in sysop "$board"
    [ "$CODE" = 0 ] && grep -q "the next news" "$board/NEWS.BBS" || fail "the sysop after root made the newsletter: exit $CODE ($ERR)"
    pass "root creates: a newsletter and web page a root run creates are the board owner's (0644 under umask 022); the owner's next run publishes"
}

other_accounts_temporaries() {
    local board
    board=$(new_board)
    chown "$WEB:$WEB" "$board/HTTP"
    as "$WEB" "$WEB" "" sh -c "umask 077; echo secret >'$board/HTTP/.htpasswd.backup'; echo page >'$board/HTTP/.varnoke-NEWSLTR.HTM.Ab12Cd'"
    echo half >"$board/.varnoke-NEWS.BBS.Ab12Cd"
    chown "$SYSOP:$SYSOP" "$board/.varnoke-NEWS.BBS.Ab12Cd"
    # A record the board's owner wrote, naming the web server's files too.
    printf 'run\t1\t1\timport mode\t/x/\ntemporary\t%s\ntemporary\t%s\ntemporary\t%s\nend\n' \
        "$board/HTTP/.htpasswd.backup" "$board/HTTP/.varnoke-NEWSLTR.HTM.Ab12Cd" "$board/.varnoke-NEWS.BBS.Ab12Cd" \
        >"$board/VARNOK.LCK"
    chown "$SYSOP:$SYSOP" "$board/VARNOK.LCK"
    chmod 600 "$board/VARNOK.LCK"
    run_in root "$board"
    [ "$CODE" = 0 ] && published "$board" || fail "another account's temporaries: exit $CODE ($ERR)"
    [ -e "$board/HTTP/.htpasswd.backup" ] || fail "the web server's .htpasswd.backup was removed"
    [ -e "$board/HTTP/.varnoke-NEWSLTR.HTM.Ab12Cd" ] || fail "the web server's file of the program's name form was removed"
    [ ! -e "$board/.varnoke-NEWS.BBS.Ab12Cd" ] || fail "the owner's own temporary file was kept"
    pass "temporaries: a record of the owner's makes root remove only the owner's files of the program's own name form, never the web server's"
}

# --- A board shared with a group ------------------------------------------

# A group board where the companion (the web server's account, in the
# board's group) posted first; prints its directory.
group_board() {
    local board
    board=$(new_board)
    rm "$board/$IMPORT"
    chgrp -R "$GROUP" "$board"
    chmod 2775 "$board" "$board/DISP"
    printf 'from the companion\n' | as "$WEB" "$WEB" "$GROUP" sh -c 'umask 022; exec "$0" --board "$1"' "$POST" "$board" ||
        return 1
    echo "$board"
}

# The owner's run killed right after its file operation $1; the next run
# must publish the companion's news once and leave none of the run's files.
group_kill_at() {
    local n=$1 board left
    board=$(group_board) || { echo "operation $n: the companion's post failed"; return; }
    (cd "$board" && as "$SYSOP" "$SYSOP" "$GROUP" env VK_KILL_UNDER="$board/" VK_KILL_AFTER="$n" LD_PRELOAD="$SHIM" \
        ./varnok /I </dev/null >/dev/null 2>&1)
    run_in sysop "$board"
    # With the news published by the killed run, the next has none of its own (exit 7).
    [ "$CODE" = 0 ] || [[ "$CODE" = 7 && "$ERR" == *"varnok: import file missing at $board/DISP/IMPORT."* ]] ||
        { echo "operation $n: the next run: exit $CODE ($ERR)"; return; }
    [[ "$ERR" != *"is ignored"* ]] || { echo "operation $n: the record was ignored: $ERR"; return; }
    [ "$(grep -c "from the companion" "$board/NEWS.BBS")" = 1 ] ||
        { echo "operation $n: the news is in the newsletter $(grep -c "from the companion" "$board/NEWS.BBS") times"; return; }
    left=$(cd "$board" && find . -name 'IMPORT.*' -o -name 'VKBODY.$$$' -o -name 'NEWS.$$$' -o -name '.varnoke-*')
    [ -z "$left" ] || { echo "operation $n: left $left"; return; }
    echo ok
}

group_shared() {
    local board ops n
    board=$(group_board) || fail "group board: the companion's post failed"
    [ "$(mode_owner "$board/VARNOK.LCK")" = "660 $WEB $GROUP" ] ||
        fail "group board: the companion's lock file is $(mode_owner "$board/VARNOK.LCK")"
    [ "$(mode_owner "$board/$IMPORT")" = "664 $WEB $GROUP" ] ||
        fail "group board: the companion's import file is $(mode_owner "$board/$IMPORT")"
    # Even an import file the companion left 0644 (an earlier version's) does
    # not stop the owner's post.
    chmod 644 "$board/$IMPORT"
    printf 'from the sysop\n' | as "$SYSOP" "$SYSOP" "$GROUP" sh -c 'umask 022; exec "$0" --board "$1"' "$POST" "$board" 2>"$TMP/err" ||
        fail "group board: the owner's post after the companion's: $(cat "$TMP/err")"
    (cd "$board" && as "$SYSOP" "$SYSOP" "$GROUP" env VK_KILL_UNDER="$board/" VK_COUNT_OPS="$board/ops.count" \
        LD_PRELOAD="$SHIM" ./varnok /I </dev/null >/dev/null 2>"$TMP/err") || fail "group board: the owner's run: $(cat "$TMP/err")"
    grep -q "from the companion" "$board/NEWS.BBS" && grep -q "from the sysop" "$board/NEWS.BBS" ||
        fail "group board: the owner's run did not publish both posts"
    ops=$(cat "$board/ops.count")
    [ "$ops" -gt 10 ] || fail "group board: only $ops operations counted"
    for n in $(seq "$ops"); do
        while [ "$(jobs -rp | wc -l)" -ge 8 ]; do wait -n; done
        group_kill_at "$n" >"$TMP/group-result-$n" 2>&1 &
    done
    wait
    for n in $(seq "$ops"); do
        [ "$(tail -n1 "$TMP/group-result-$n")" = ok ] || fail "group board: $(cat "$TMP/group-result-$n")"
    done
    pass "group board: the companion's lock file (0660) and import file (0664) are the group's; the owner posts after it; the owner's run killed after each of $ops operations is completed by the next, the news published once"
}

root_creates
other_accounts_temporaries
group_shared
