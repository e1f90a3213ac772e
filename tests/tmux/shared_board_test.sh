# A board shared with other accounts, against the built program: the web
# server's account owns HTTP/, a local user and the sysop have accounts of
# their own, and root runs the program from cron. The other accounts are
# numeric user ids taken on through setpriv; no account is created.
#   - the lock record acts only on the run's own files, and only when no other
#     account could have written it; the lock files are the owner's alone
#     and a root run gives them to the owners of their directories;
#   - a lock held by a process that is no run is named as such, and other
#     accounts cannot open the lock file at all;
#   - links of other accounts are not followed, a FIFO or device is refused;
#   - a replaced file keeps its group, mode, ACL and extended attributes, and
#     a newsletter of two names is replaced with a warning;
#   - line 2 naming one of the run's own files, however spelled, is refused;
#   - VARNOK.CFG as a FIFO or device, and an overlong line 2, end at once;
#   - a run ended by a signal says how it left the news; ignored signals
#     stay ignored.
# Needs root (setpriv, chown). Run: bash tests/tmux/shared_board_test.sh <path-to-varnok> <build-dir>
# The long forms: VK_SIGNAL_TRIALS=N, VK_RACE_RUNS=N (tools/shared-board-long-form.sh).

set -u
# The accounts, the boards and the helpers shared with group_board_test.sh.
source "$(dirname "$0")/board_accounts.sh"

# Holds lock file $1 from a process that is no run (sleep, once the shell has
# taken the lock on its descriptor 9) until release_lock; returns once the
# lock is held, however slow the machine. Sets HOLDER.
hold_lock() {
    bash -c 'exec 9>>"$1" && flock 9 && exec sleep 600' _ "$1" &
    HOLDER=$!
    while flock -n "$1" true 2>/dev/null; do sleep 0.02; done
}
release_lock() {
    kill "$HOLDER" 2>/dev/null
    wait "$HOLDER" 2>/dev/null
}
# Waits until process $1 has the board's lock file $2 open: it has its signal
# handlers by then (they come first) and polls for the lock.
await_lock_wait() {
    local pid=$1 lock=$2 fd
    while kill -0 "$pid" 2>/dev/null; do
        for fd in /proc/"$pid"/fd/*; do
            [ "$(readlink "$fd" 2>/dev/null)" = "$lock" ] && return 0
        done
        sleep 0.02
    done
    return 1
}

# --- 1. The lock record and the lock files -----------------------------------

lock_record() {
    local board outside
    board=$(new_board)
    outside=$(mktemp -d "$TMP/outside-XXXXXX")
    echo precious >"$outside/victim1"
    echo precious >"$outside/.victim2.Ab12Cd"
    echo precious >"$outside/victim3"
    local id
    id=$(stat -c '%d	%i	%s' "$outside/victim3")
    # A record as a forger would write it, in the board owner's own lock file.
    printf 'run\t1\t1\timport mode\t/x/\ntemporary\t%s\ntemporary\t%s\nremove\t%s\t%s\t%s\nend\n' \
        "$outside/victim1" "$outside/.victim2.Ab12Cd" "$id" "$(stat -c %Z "$outside/victim3")000000000" \
        "$outside/victim3" >"$board/VARNOK.LCK"
    chown "$SYSOP:$SYSOP" "$board/VARNOK.LCK"
    chmod 600 "$board/VARNOK.LCK"
    run_in root "$board"
    [ "$CODE" = 0 ] || fail "forged record: exit $CODE ($ERR)"
    [ -e "$outside/victim1" ] && [ -e "$outside/.victim2.Ab12Cd" ] && [ -e "$outside/victim3" ] ||
        fail "forged record: a file outside the board was removed"
    published "$board" || fail "forged record: the news was not published once"

    # A lock file that any account could write (an earlier version's, made
    # under umask 000): its record is ignored, and the run says so.
    board=$(new_board)
    printf '' >"$board/VARNOK.LCK"
    chown "$SYSOP:$SYSOP" "$board/VARNOK.LCK"
    chmod 666 "$board/VARNOK.LCK"
    echo half >"$board/.varnoke-NEWS.BBS.Ab12Cd"
    as "$OTHER" "$OTHER" "" sh -c "printf 'run\t1\t1\timport mode\t/x/\ntemporary\t%s\nend\n' '$board/.varnoke-NEWS.BBS.Ab12Cd' >'$board/VARNOK.LCK'" ||
        fail "the other account could not write the 0666 lock file"
    run_in sysop "$board"
    [ "$CODE" = 0 ] || fail "record writable by all: exit $CODE ($ERR)"
    [ "$ERR" = "varnok: the record in $board/VARNOK.LCK is ignored: any account could write the lock file" ] ||
        fail "record writable by all: stderr '$ERR'"
    [ -e "$board/.varnoke-NEWS.BBS.Ab12Cd" ] || fail "record writable by all: it was acted on"
    [ "$(stat -c %a "$board/VARNOK.LCK")" = 600 ] || fail "record writable by all: the lock file stays $(stat -c %a "$board/VARNOK.LCK")"
    pass "lock record: a forged record removes nothing outside the board; one any account could write is ignored and said so"
}

lock_files() {
    local board
    board=$(new_board)
    (umask 000 && run_in sysop "$board")
    [ "$(mode_owner "$board/VARNOK.LCK")" = "600 $SYSOP $SYSOP" ] ||
        fail "lock files under umask 000: VARNOK.LCK is $(mode_owner "$board/VARNOK.LCK")"
    [ "$(mode_owner "$board/NEWS.LCK")" = "600 $SYSOP $SYSOP" ] ||
        fail "lock files under umask 000: NEWS.LCK is $(mode_owner "$board/NEWS.LCK")"
    # A group-writable board: the group may run it too.
    board=$(new_board)
    chgrp "$GROUP" "$board"
    chmod 2775 "$board"
    (umask 002 && run_in sysop "$board")
    [ "$(mode_owner "$board/VARNOK.LCK")" = "660 $SYSOP $GROUP" ] ||
        fail "group-writable board: VARNOK.LCK is $(mode_owner "$board/VARNOK.LCK")"
    # A root run gives the lock files to the owners of their directories; the
    # sysop's runs go on afterwards, even under umask 0222.
    board=$(new_board)
    run_in root "$board"
    [ "$CODE" = 0 ] || fail "root run: exit $CODE ($ERR)"
    [ "$(mode_owner "$board/VARNOK.LCK")" = "600 $SYSOP $SYSOP" ] ||
        fail "root run: VARNOK.LCK is $(mode_owner "$board/VARNOK.LCK")"
    [ "$(mode_owner "$board/NEWS.LCK")" = "600 $SYSOP $SYSOP" ] ||
        fail "root run: NEWS.LCK is $(mode_owner "$board/NEWS.LCK")"
    printf '%s\r\n' "$NEWS_LINE" >"$board/$IMPORT"
    chown "$SYSOP:$SYSOP" "$board/$IMPORT"
    (umask 0222 && run_in sysop "$board")
    [ "$CODE" = 0 ] || fail "the sysop after a root run: exit $CODE ($ERR)"
    # A post as root leaves the import file it makes to the owner of DISP/,
    # so the sysop's posts go on before the next run.
    printf 'from root\n' | "$POST" --board "$board" || fail "root's post failed"
    [ "$(mode_owner "$board/$IMPORT" | cut -d' ' -f2-)" = "$SYSOP $SYSOP" ] ||
        fail "root's post: the import file is $(mode_owner "$board/$IMPORT")"
    printf 'from the sysop\n' | as "$SYSOP" "$SYSOP" "" "$POST" --board "$board" 2>"$ERR_FILE" ||
        fail "the sysop's post after root's: $(cat "$ERR_FILE")"
    pass "lock files: 0600 (0660 with the group of a group-writable board) under any umask; a root run, and a root post's import file, go to the board's owner"
}

# --- 2. Nobody else can stop the board -----------------------------------------

lock_holders() {
    local board
    board=$(new_board)
    run_in sysop "$board"
    as "$OTHER" "$OTHER" "" flock -n "$board/VARNOK.LCK" true 2>/dev/null &&
        fail "another account could open and lock VARNOK.LCK"
    # A process that can open it but is no run (root's flock) is named as such.
    printf '%s\r\n' "$NEWS_LINE" >"$board/$IMPORT"
    hold_lock "$board/VARNOK.LCK"
    run_in root "$board"
    release_lock
    [ "$CODE" = 3 ] || fail "held by flock: exit $CODE"
    [[ "$ERR" == "varnok: the board $board/ is held by another process, not a run of this program ("*"; gave up after 0.3 seconds (VARNOKE_LOCK_WAIT sets the wait)" ]] ||
        fail "held by flock: stderr '$ERR'"
    pass "lock holders: other accounts cannot open the lock file; a holder that is no run is named as such"
}

# --- 3. Links and special files planted by others ------------------------------

links() {
    local board secret
    mkdir -p "$TMP/rootonly"
    chmod 700 "$TMP/rootonly"
    secret=$TMP/rootonly/secret
    echo "root's own" >"$secret"
    chmod 600 "$secret"
    local -a plants=(
        "link to a root-only file|ln -s $secret HTTP/NEWSLTR.HTM|is a symbolic link of uid $WEB"
        "dangling link into a root-only directory|ln -s $TMP/rootonly/authorized_keys HTTP/NEWSLTR.HTM|is a symbolic link of uid $WEB"
        "FIFO without a reader|mkfifo HTTP/NEWSLTR.HTM|a FIFO, not a regular file"
    )
    local plant name how expect
    for plant in "${plants[@]}" "device|ROOT mknod HTTP/NEWSLTR.HTM c 1 7|a character device, not a regular file" \
        "block device|ROOT mknod HTTP/NEWSLTR.HTM b 7 0|a block device, not a regular file"; do
        IFS='|' read -r name how expect <<<"$plant"
        board=$(new_board)
        chown "$WEB:$WEB" "$board/HTTP"
        rm -f "$board/HTTP/NEWSLTR.HTM"
        if [[ "$how" == ROOT* ]]; then (cd "$board" && ${how#ROOT }); else (cd "$board" && as "$WEB" "$WEB" "" sh -c "$how"); fi
        local before
        before=$(stat -c '%F %u' "$board/HTTP/NEWSLTR.HTM")
        (cd "$board" && timeout 20 env VARNOKE_LOCK_WAIT=0 ./varnok /I </dev/null >/dev/null 2>"$ERR_FILE")
        CODE=$?
        ERR=$(cat "$ERR_FILE")
        [ "$CODE" = 7 ] || fail "web page, $name: exit $CODE ($ERR)"
        [[ "$ERR" == "varnok: web page cannot be created at $board/HTTP/NEWSLTR.HTM: "*"$expect"* ]] ||
            fail "web page, $name: stderr '$ERR'"
        [ "$(stat -c '%F %u' "$board/HTTP/NEWSLTR.HTM")" = "$before" ] || fail "web page, $name: the planted file was changed"
        [ "$(cat "$secret")" = "root's own" ] && [ ! -e "$TMP/rootonly/authorized_keys" ] ||
            fail "web page, $name: a root-only file was written"
        [ -e "$board/$IMPORT" ] && cmp -s "$board/NEWS.BBS" <(printf '%s' "$OLD") || fail "web page, $name: the news was lost"
    done
    # The newsletter in a directory the web server's account may write.
    board=$(new_board)
    mkdir "$board/pub"
    chown "$WEB:$WEB" "$board/pub"
    printf 'reserved\r\npub/NEWS.BBS\r\nShared Board\r\n0\r\n5\r\n' >"$board/VARNOK.CFG"
    as "$WEB" "$WEB" "" ln -s "$secret" "$board/pub/NEWS.BBS"
    run_in root "$board"
    [ "$CODE" = 1 ] || fail "newsletter link of another account: exit $CODE ($ERR)"
    [ "$ERR" = "varnok: the newsletter file cannot be used at $board/pub/NEWS.BBS: a symbolic link of another account is on its way, and the run follows only the links of its own user, of root and of the board's owner ($board/pub/NEWS.BBS is a symbolic link of uid $WEB); the link is left as it is" ] ||
        fail "newsletter link of another account: stderr '$ERR'"
    [ "$(readlink "$board/pub/NEWS.BBS")" = "$secret" ] && [ "$(cat "$secret")" = "root's own" ] ||
        fail "newsletter link of another account: the link or its target was changed"
    # The sysop's own link is followed, and stays a link.
    board=$(new_board)
    mkdir "$board/real"
    mv "$board/NEWS.BBS" "$board/real/NEWS.BBS"
    chown -R "$SYSOP:$SYSOP" "$board/real"
    as "$SYSOP" "$SYSOP" "" ln -s real/NEWS.BBS "$board/NEWS.BBS"
    run_in root "$board"
    [ "$CODE" = 0 ] && [ -L "$board/NEWS.BBS" ] && published "$board/real" ||
        fail "the sysop's own link: exit $CODE, link $(readlink "$board/NEWS.BBS") ($ERR)"
    pass "links: the web server's links, FIFO and device in HTTP/ and another account's newsletter link are refused and left as they are; the sysop's link is followed"
}

# The web server's account swaps HTTP/NEWSLTR.HTM between a link to a
# root-only file and a file of its own as fast as it can while root's runs
# publish, VK_RACE_RUNS times (8 by default): whatever moment the swap hits,
# the root-only file is never written.
link_race() {
    local runs=${VK_RACE_RUNS:-8} board secret=$TMP/rootonly/raced swapper i published_runs=0 refused=0
    mkdir -p "$TMP/rootonly"
    chmod 700 "$TMP/rootonly"
    echo "root's own" >"$secret"
    chmod 600 "$secret"
    board=$(new_board)
    chown "$WEB:$WEB" "$board/HTTP"
    # setpriv itself in the background, so that $! is the swapping shell.
    setpriv --reuid="$WEB" --regid="$WEB" --clear-groups -- sh -c "cd '$board/HTTP' &&
        while :; do ln -sfn '$secret' NEWSLTR.HTM; rm -f NEWSLTR.HTM; echo mine >NEWSLTR.HTM; done" >/dev/null 2>&1 &
    swapper=$!
    for i in $(seq "$runs"); do
        printf '%s\r\n' "$NEWS_LINE" >"$board/$IMPORT"
        (cd "$board" && timeout 20 env VARNOKE_LOCK_WAIT=0 ./varnok /I </dev/null >/dev/null 2>"$ERR_FILE")
        case $? in
            0) published_runs=$((published_runs + 1)) ;;
            7) refused=$((refused + 1)) ;;
            *) kill "$swapper"; fail "link race: run $i: $(cat "$ERR_FILE")" ;;
        esac
        [ "$(cat "$secret")" = "root's own" ] || { kill "$swapper"; fail "link race: run $i wrote the root-only file"; }
    done
    kill "$swapper"
    wait "$swapper" 2>/dev/null
    pass "link race: $runs root runs while the web server's account swapped a link in: $published_runs published, $refused refused the link; the root-only file never written"
}

# --- 4. What a replaced file keeps ---------------------------------------------

kept_attributes() {
    local board f
    board=$(new_board)
    for f in NEWS.BBS HTTP/NEWSLTR.HTM; do
        chown "0:$GROUP" "$board/$f"
        chmod 660 "$board/$f"
        setfacl -m "u:$READER:r" "$board/$f"
        setfattr -n user.board -v kept "$board/$f"
    done
    chmod 775 "$board/HTTP"
    chgrp "$GROUP" "$board/HTTP"
    # The sysop is a member of the files' group.
    run_in sysop "$board"
    [ "$CODE" = 0 ] || fail "attributes: exit $CODE ($ERR)"
    for f in NEWS.BBS HTTP/NEWSLTR.HTM; do
        [ "$(stat -c '%g %a' "$board/$f")" = "$GROUP 660" ] || fail "attributes: $f is $(stat -c '%u:%g %a' "$board/$f")"
        getfacl -cn "$board/$f" 2>/dev/null | grep -qx "user:$READER:r--" || fail "attributes: $f lost its ACL entry"
        [ "$(getfattr --only-values -n user.board "$board/$f" 2>/dev/null)" = kept ] || fail "attributes: $f lost its xattr"
    done
    # As root the owner is kept as well.
    printf '%s\r\n' "$NEWS_LINE 2" >"$board/$IMPORT"
    run_in root "$board"
    [ "$(stat -c '%u:%g %a' "$board/NEWS.BBS")" = "$SYSOP:$GROUP 660" ] || fail "attributes, root: $(stat -c '%u:%g %a' "$board/NEWS.BBS")"
    # Two names: replaced under this one, with a warning.
    board=$(new_board)
    ln "$board/NEWS.BBS" "$board/OTHER.BBS"
    run_in sysop "$board"
    [ "$CODE" = 0 ] || fail "hard links: exit $CODE ($ERR)"
    [ "$ERR" = "varnok: the newsletter file $board/NEWS.BBS had 2 hard links; it is replaced under this name only, and the other 1 name keeps the old newsletter" ] ||
        fail "hard links: stderr '$ERR'"
    published "$board" && cmp -s "$board/OTHER.BBS" <(printf '%s' "$OLD") || fail "hard links: the names do not hold what they should"
    pass "attributes: a group member keeps the group, mode, ACL and xattrs of the newsletter and the web page (root keeps the owner too); two names give a warning"
}

# --- 5. Line 2 naming one of the run's own files --------------------------------

own_files() {
    local board spelling role snapshot
    board=$(new_board)
    printf 'help\n' >"$board/VARNOK.HLP"
    printf '<body>\n' >"$board/VKSTART.HTM"
    printf 'body\n' >"$board/DISP/VKBODY.\$\$\$"
    ln -s VARNOK.LCK "$board/lock.link"
    # What a stopped run left: its claimed import file, published and then
    # deleted by the next run.
    printf 'news\r\n' >"$board/DISP/IMPORT.4567"
    ln -s DISP/IMPORT.4567 "$board/claimed.link"
    chown -h "$SYSOP:$SYSOP" "$board/DISP/IMPORT.4567" "$board/claimed.link"
    local -a cases=(
        "VARNOK.CFG|configuration file" "./VARNOK.CFG|configuration file" "varnok.cfg|configuration file"
        "lock.link|board lock file" "VARNOK.LCK|board lock file" "NEWS.LCK|work lock file"
        'NEWS.$$$|work file' 'DISP/VKBODY.$$$|body file' 'disp/import.$$$|import file'
        "HTTP/NEWSLTR.HTM|web page" "VARNOK.HLP|help file" "VKSTART.HTM|start template" "varnok|program file"
        "$board/varnok|program file" "DISP/IMPORT.4567|claimed import file" "claimed.link|claimed import file"
        "disp/import.321.2|claimed import file"
    )
    for c in "${cases[@]}"; do
        IFS='|' read -r spelling role <<<"$c"
        printf 'reserved\r\n%s\r\nShared Board\r\n0\r\n5\r\n' "$spelling" >"$board/VARNOK.CFG"
        snapshot=$(cd "$board" && find . -print0 | sort -z | xargs -0 stat -c '%n %s %Y' && md5sum VARNOK.CFG NEWS.BBS "$IMPORT" varnok)
        run_in sysop "$board"
        [ "$CODE" = 5 ] || fail "line 2 '$spelling': exit $CODE ($ERR)"
        [[ "$ERR" == "varnok: line 2 of VARNOK.CFG names "*", which is the run's own $role, not a newsletter file; nothing was touched" ]] ||
            fail "line 2 '$spelling': stderr '$ERR'"
        [ "$(cd "$board" && find . -print0 | sort -z | xargs -0 stat -c '%n %s %Y' && md5sum VARNOK.CFG NEWS.BBS "$IMPORT" varnok)" = "$snapshot" ] ||
            fail "line 2 '$spelling': the board was touched"
    done
    # The process table's names of open files: the run's lock files, once it holds them.
    local -a process_files=(/proc/self/fd/3 /proc/self/fd/4 /dev/fd/3 /proc/thread-self/fd/3 "/proc/$$/fd/3" /dev/stdout)
    for spelling in "${process_files[@]}"; do
        printf 'reserved\r\n%s\r\nShared Board\r\n0\r\n5\r\n' "$spelling" >"$board/VARNOK.CFG"
        snapshot=$(cd "$board" && find . -print0 | sort -z | xargs -0 stat -c '%n %s %Y' && md5sum NEWS.BBS "$IMPORT")
        run_in sysop "$board"
        [ "$CODE" = 5 ] && [ "$ERR" = "varnok: line 2 of VARNOK.CFG names $spelling, a file of the process table (/proc), not a newsletter file; nothing was touched" ] ||
            fail "line 2 '$spelling': exit $CODE, stderr '$ERR'"
        [ "$(cd "$board" && find . -print0 | sort -z | xargs -0 stat -c '%n %s %Y' && md5sum NEWS.BBS "$IMPORT")" = "$snapshot" ] ||
            fail "line 2 '$spelling': the board was touched"
    done
    pass "own files: line 2 naming any of ${#cases[@]} spellings of the run's own files, or any of ${#process_files[@]} names of open files in /proc, is refused with exit 5, nothing touched"
}

# --- 6. Bounded reads that never block ----------------------------------------

bounded_reads() {
    local board
    for kind in fifo zero; do
        board=$(new_board)
        rm "$board/VARNOK.CFG"
        if [ "$kind" = fifo ]; then mkfifo "$board/VARNOK.CFG"; else ln -s /dev/zero "$board/VARNOK.CFG"; fi
        (cd "$board" && timeout 20 ./varnok /I </dev/null >/dev/null 2>"$ERR_FILE")
        CODE=$?
        ERR=$(cat "$ERR_FILE")
        [ "$CODE" = 5 ] || fail "VARNOK.CFG as $kind: exit $CODE"
        [[ "$ERR" == "varnok: configuration file cannot be read at $board/VARNOK.CFG: a "*", not a regular file" ]] ||
            fail "VARNOK.CFG as $kind: stderr '$ERR'"
    done
    board=$(new_board)
    { printf 'reserved\r\n/'; head -c 50000000 /dev/zero | tr '\0' n; printf '\r\nB\r\n0\r\n5\r\n'; } >"$board/VARNOK.CFG"
    run_in sysop "$board"
    [ "$CODE" = 5 ] || fail "50 MB line 2: exit $CODE"
    [ "$ERR" = "varnok: line 2 of VARNOK.CFG at $board/VARNOK.CFG is longer than 4095 bytes, the longest path; it starts: /$(printf 'n%.0s' $(seq 59))..." ] ||
        fail "50 MB line 2: stderr '${ERR:0:300}'"
    cmp -s "$board/NEWS.BBS" <(printf '%s' "$OLD") && [ -e "$board/$IMPORT" ] || fail "50 MB line 2: something was touched"
    pass "bounded reads: VARNOK.CFG as a FIFO or /dev/zero, and a 50 MB line 2, end with exit 5 and one short line"
}

# --- 8. Ended by a signal ------------------------------------------------------

# One run killed by SIGTERM right after its file operation $1 (the shim
# counts them); its line must say what really became of the news.
signal_at() {
    local n=$1 board=$TMP/signal-$1
    mkdir -p "$board/DISP" "$board/HTTP"
    ln -s "$BINARY" "$board/varnok"
    printf 'reserved\r\nNEWS.BBS\r\nShared Board\r\n0\r\n5\r\n' >"$board/VARNOK.CFG"
    printf '%s' "$OLD" >"$board/NEWS.BBS"
    printf '%s\r\n' "$NEWS_LINE" >"$board/$IMPORT"
    (cd "$board" && VK_KILL_UNDER="$board/" VK_KILL_AFTER="$n" VK_KILL_SIGNAL=15 LD_PRELOAD="$SHIM" \
        exec ./varnok /I </dev/null >/dev/null 2>"$board/stderr")
    local code=$? line
    line=$(cat "$board/stderr")
    [ "$code" = 143 ] || { echo "operation $n: exit $code ($line)"; return; }
    [ "$(wc -l <"$board/stderr")" = 1 ] || { echo "operation $n: not one line: $line"; return; }
    case $line in
        "varnok: ended by SIGTERM; the news was published"*)
            published "$board" || { echo "operation $n: says published, but is not"; return; } ;;
        "varnok: ended by SIGTERM; the news was not published; it stays in $board/DISP/IMPORT."*" and the next run publishes it")
            # DISP/IMPORT.$$$, or the run's claimed DISP/IMPORT.<pid> once it has claimed it.
            local kept=${line#*it stays in }
            kept=${kept% and the next run publishes it}
            [ -e "$kept" ] && ! grep -q "$NEWS_LINE" "$board/NEWS.BBS" || { echo "operation $n: says kept, but is not"; return; } ;;
        "varnok: ended by SIGTERM; the news was being published: the next run completes it, publishing it once") ;;
        "varnok: ended by SIGTERM; nothing was changed")
            ! grep -q "$NEWS_LINE" "$board/NEWS.BBS" || { echo "operation $n: says nothing, but published"; return; } ;;
        # Anything else is wrong: "no news was published" too, with an import file there.
        *) echo "operation $n: line '$line'"; return ;;
    esac
    # The next run publishes the news once, whatever the line said.
    (cd "$board" && ./varnok /I </dev/null >/dev/null 2>&1)
    published "$board" || { echo "operation $n: after the next run the news is there $(grep -c "$NEWS_LINE" "$board/NEWS.BBS") times"; return; }
    echo "ok ${line#varnok: ended by SIGTERM; }"
}

signals() {
    local board ops
    board=$TMP/signal-count
    mkdir -p "$board/DISP" "$board/HTTP"
    ln -s "$BINARY" "$board/varnok"
    printf 'reserved\r\nNEWS.BBS\r\nShared Board\r\n0\r\n5\r\n' >"$board/VARNOK.CFG"
    printf '%s\r\n' "$NEWS_LINE" >"$board/$IMPORT"
    (cd "$board" && VK_KILL_UNDER="$board/" VK_COUNT_OPS="$TMP/count" LD_PRELOAD="$SHIM" ./varnok /I </dev/null >/dev/null 2>&1)
    ops=$(cat "$TMP/count")
    [ "$ops" -gt 10 ] || fail "signals: only $ops operations counted"
    local n
    for n in $(seq "$ops"); do
        while [ "$(jobs -rp | wc -l)" -ge 16 ]; do wait -n; done
        signal_at "$n" >"$TMP/signal-result-$n" 2>&1 &
    done
    wait
    local kinds
    for n in $(seq "$ops"); do
        # (The shell's own "Terminated" report may come first.)
        [[ "$(tail -n1 "$TMP/signal-result-$n")" == ok* ]] || fail "signals: $(cat "$TMP/signal-result-$n")"
    done
    kinds=$(cat "$TMP"/signal-result-* | grep '^ok' | sed 's|it stays in .*/DISP/IMPORT\.[0-9][0-9.]*|it stays in DISP/IMPORT.<pid>|; s|it stays in .*/DISP/|it stays in DISP/|' | sort | uniq -c | sed 's/^ *//; s/ ok / x "/; s/$/"/' | paste -sd ';' -)
    # Ignored signals stay ignored: a run waiting for the lock outlives
    # SIGHUP and SIGINT it was started to ignore (the kernel drops an ignored
    # signal when it is sent), and publishes once the lock is free.
    board=$(new_board)
    hold_lock "$board/VARNOK.LCK"
    (cd "$board" && trap '' HUP INT && exec env VARNOKE_LOCK_WAIT=120 ./varnok /I </dev/null >/dev/null 2>"$ERR_FILE") &
    local run=$!
    await_lock_wait "$run" "$board/VARNOK.LCK" || fail "ignored signals: the run ended before it waited ($(cat "$ERR_FILE"))"
    kill -HUP "$run"
    kill -INT "$run"
    kill -0 "$run" 2>/dev/null || fail "ignored signals: the run ended by them ($(cat "$ERR_FILE"))"
    release_lock
    wait "$run"
    CODE=$?
    [ "$CODE" = 0 ] && published "$board" || fail "ignored signals: exit $CODE ($(cat "$ERR_FILE"))"
    grep -q "ended by" "$ERR_FILE" && fail "ignored signals: a line for an ignored signal"
    # Not ignored (a background job of this shell ignores SIGINT, so the
    # program gets it back to the default): the line, and the end by it.
    board=$(new_board)
    hold_lock "$board/VARNOK.LCK"
    (cd "$board" && exec env --default-signal=INT VARNOKE_LOCK_WAIT=120 ./varnok /I </dev/null >/dev/null 2>"$ERR_FILE") &
    run=$!
    await_lock_wait "$run" "$board/VARNOK.LCK" || fail "SIGINT while waiting: the run ended before it waited ($(cat "$ERR_FILE"))"
    kill -INT "$run"
    wait "$run"
    CODE=$?
    release_lock
    [ "$CODE" = 130 ] && [ "$(cat "$ERR_FILE")" = "varnok: ended by SIGINT; nothing was changed" ] ||
        fail "SIGINT while waiting: exit $CODE, stderr '$(cat "$ERR_FILE")'"
    [ -e "$board/$IMPORT" ] && cmp -s "$board/NEWS.BBS" <(printf '%s' "$OLD") || fail "SIGINT while waiting: the board was touched"
    pass "signals: SIGTERM after each of $ops file operations: one true line each ($kinds), then published once; ignored SIGHUP and SIGINT stay ignored"
}

# The long form: SIGTERM, SIGHUP or SIGINT at a random moment of a run on a
# big newsletter, VK_SIGNAL_TRIALS times: the line tells the truth, and the
# next run publishes the news once.
random_signals() {
    local trials=${VK_SIGNAL_TRIALS:-0} t
    [ "$trials" -gt 0 ] || return 0
    local big=$TMP/big.bbs
    for _ in $(seq 20000); do printf '@CLS@ \r\n@0B@ an old page with some text on it\r\n@N@@PAUSE@ \r\n'; done >"$big"
    random_trial() {
        local t=$1 board=$TMP/random-$1 sig
        sig=$(shuf -n1 -e TERM HUP INT)
        mkdir -p "$board/DISP" "$board/HTTP"
        ln -s "$BINARY" "$board/varnok"
        printf 'reserved\r\nNEWS.BBS\r\nShared Board\r\n0\r\n9999\r\n' >"$board/VARNOK.CFG"
        cp "$big" "$board/NEWS.BBS"
        printf '%s\r\n' "$NEWS_LINE" >"$board/$IMPORT"
        (cd "$board" && exec env --default-signal=INT ./varnok /I </dev/null >/dev/null 2>"$board/stderr") &
        local pid=$! cgt
        # The moment counts from when the program has its handlers: a signal
        # before that ends a process that has not started, with nothing to say.
        for _ in $(seq 500); do
            cgt=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
            [ "$(readlink "/proc/$pid/exe")" = "$BINARY" ] && [ -n "$cgt" ] && (((16#$cgt >> 14) & 1)) && break
            sleep 0.01
        done
        # A run takes about 3 s, most of it the pauses of its screens.
        local ms=$((RANDOM % 3200))
        sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
        kill -s "$sig" "$pid" 2>/dev/null
        wait "$pid"
        local code=$? line
        line=$(cat "$board/stderr")
        if [ "$code" = 0 ]; then echo "finished"; rm -rf "$board"; return; fi
        case $line in
            "varnok: ended by SIG$sig; the news was published"*) published "$board" || { echo "FAIL $t: $line, but not published"; return; } ;;
            "varnok: ended by SIG$sig; the news was not published; it stays in"* | "varnok: ended by SIG$sig; nothing was changed")
                grep -q "$NEWS_LINE" "$board/NEWS.BBS" && { echo "FAIL $t: $line, but published"; return; } ;;
            "varnok: ended by SIG$sig; the news was being published"*) ;;
            *) echo "FAIL $t: exit $code, line '$line'"; return ;;
        esac
        (cd "$board" && ./varnok /I </dev/null >/dev/null 2>&1)
        published "$board" || { echo "FAIL $t: the next run left the news $(grep -c "$NEWS_LINE" "$board/NEWS.BBS") times"; return; }
        echo "${line#varnok: ended by SIG$sig; }" | cut -d';' -f1 | cut -d: -f1
        rm -rf "$board"
    }
    for t in $(seq "$trials"); do
        while [ "$(jobs -rp | wc -l)" -ge 8 ]; do wait -n; done
        random_trial "$t" >"$TMP/random-result-$t" 2>&1 &
    done
    wait
    cat "$TMP"/random-result-* | grep FAIL && fail "random signals"
    pass "random signals: $trials runs: $(tail -qn1 "$TMP"/random-result-* | sort | uniq -c | sed 's/^ *//' | paste -sd ';' -); every line true, every next run published once"
}

# The parts share nothing but the numeric accounts, so they run at once, each
# with its own stderr file: most of their time is the runs' pauses.
parts=(lock_record lock_files lock_holders links link_race kept_attributes own_files bounded_reads signals random_signals)
pids=()
for part in "${parts[@]}"; do
    (ERR_FILE=$TMP/err-$part && "$part") >"$TMP/part-$part.log" 2>&1 &
    pids+=($!)
done
for i in "${!parts[@]}"; do
    wait "${pids[$i]}" || FAILED=1
    cat "$TMP/part-${parts[$i]}.log"
done
[ "$FAILED" = 0 ] || fail "see the lines above"
