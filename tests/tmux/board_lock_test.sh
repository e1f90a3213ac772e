# One run at a time, with real processes of the built program: a second
# import run on the same board, a run of another board from the same current
# directory, and an import run while the sysop is in the editor each wait a
# moment, then end with exit code 3, say which run holds what, and touch no
# file; runs started close together never corrupt the newsletter. Also the
# program found through PATH, as a scheduler's shell finds it.
# Run: bash tests/tmux/board_lock_test.sh <path-to-varnok> <build-dir>

. "$(dirname "$0")/lib.sh"

IMPORT='DISP/IMPORT.$$$'
NEWS=$'News of the lock test\r\n'
BUSY=3

# Every file under DIR with its size, mode and modification time, and the
# bytes of each: what a run that touched nothing leaves as it was. The lock
# files are the locks' own (a waiting run may create one): they are left out,
# and so are the times of the directories that hold them.
snapshot() {
    (cd "$1" && find . ! -type d ! -name stderr ! -name '*.LCK' -print0 | sort -z | xargs -0 -r stat -c '%n %s %a %Y.%y' &&
        find . -type f ! -name stderr ! -name '*.LCK' -print0 | sort -z | xargs -0 -r md5sum)
}

# Starts ./varnok /I in BOARD (from DIR, default the board) in the
# background and waits until it holds its locks; sets RUN_PID.
start_holding_run() {
    local board=$1 dir=${2:-$1} deadline=$((SECONDS + VK_TIMEOUT))
    (cd "$dir" && exec "$board/varnok" /I </dev/null >/dev/null 2>"$VK_TMP/holder.err") &
    RUN_PID=$!
    until grep -qs "^run	$RUN_PID	" "$board/VARNOK.LCK" && grep -qs "^run	$RUN_PID	" "$dir/NEWS.LCK"; do
        [ "$SECONDS" -le "$deadline" ] || vk_fail "run $RUN_PID never took its locks"
        sleep 0.02
    done
}

# Stops the run RUN_PID and waits until it has stopped: a stop takes effect
# when the run leaves the system call it is in, which may still write.
stop_holding_run() {
    local deadline=$((SECONDS + VK_TIMEOUT))
    kill -STOP "$RUN_PID"
    until [ "$(cut -d' ' -f3 "/proc/$RUN_PID/stat" 2>/dev/null)" = T ]; do
        [ "$SECONDS" -le "$deadline" ] || vk_fail "run $RUN_PID never stopped"
        sleep 0.01
    done
}

# Runs ./varnok /I of BOARD from DIR with a short lock wait; sets CODE, ERR.
run_waiting() {
    local board=$1 dir=$2
    (cd "$dir" && VARNOKE_LOCK_WAIT=0.5 "$board/varnok" /I </dev/null >"$VK_TMP/out" 2>"$VK_TMP/err")
    CODE=$?
    ERR=$(cat "$VK_TMP/err")
}

news_count() { LC_ALL=C grep -ac 'News of the lock test' "$1" 2>/dev/null; }

test_a_second_import_run_on_the_board_waits_then_gives_up() {
    local board before
    board=$(vk_new_board)
    printf '%s' "$NEWS" >"$board/$IMPORT"
    start_holding_run "$board"
    # Stopped where it stands, so the board cannot change while the second
    # run tries it.
    stop_holding_run
    before=$(snapshot "$board")
    run_waiting "$board" "$board"
    [ "$(snapshot "$board")" = "$before" ] || { kill -CONT "$RUN_PID"; vk_fail "second run: it touched a file"; }
    kill -CONT "$RUN_PID"
    wait "$RUN_PID" || vk_fail "second run: the first run failed"
    [ "$CODE" = "$BUSY" ] || vk_fail "second run: exit code $CODE, expected $BUSY"
    [ "$ERR" = "varnok: the board $board/ is in use by run $RUN_PID (import mode); gave up after 0.5 seconds (VARNOKE_LOCK_WAIT sets the wait)" ] ||
        vk_fail "second run: standard error says: $ERR"
    [ ! -s "$VK_TMP/out" ] || vk_fail "second run: it wrote to standard output"
    [ "$(news_count "$board/NEWS.BBS")" = 1 ] || vk_fail "second run: the news is not in the newsletter once"
    vk_pass "a second /I run on the board gives up after the wait with exit code 3, naming the holder, touching nothing"
}

test_runs_started_close_together_take_turns() {
    local boards=() board i codes
    for i in 1 2 3 4; do
        board=$(vk_new_board)
        printf '%s' "$NEWS" >"$board/$IMPORT"
        boards+=("$board")
        # Two runs 0.1 to 0.3 s apart with a wait longer than a run: the one
        # that comes second waits for the other, then finds the news
        # already published.
        (cd "$board" && VARNOKE_LOCK_WAIT=30 ./varnok /I </dev/null >/dev/null 2>&1; echo "$?" >"$board/first") &
        (sleep "0.$((1 + i % 3))"; cd "$board" && VARNOKE_LOCK_WAIT=30 ./varnok /I </dev/null >/dev/null 2>"$board/stderr"
            echo "$?" >"$board/second") &
    done
    wait
    for board in "${boards[@]}"; do
        codes=$(cat "$board/first" "$board/second" | sort | tr '\n' ' ')
        [ "$codes" = "0 7 " ] || vk_fail "close runs: exit codes $codes, expected 0 and 7 ($(cat "$board/stderr"))"
        [ "$(news_count "$board/NEWS.BBS")" = 1 ] || vk_fail "close runs: the news is not in the newsletter once"
        LC_ALL=C grep -qaP '\x00' "$board/NEWS.BBS" && vk_fail "close runs: NUL bytes in the newsletter"
        [ "$(grep -ac '@N@@PAUSE@' "$board/NEWS.BBS")" = 1 ] || vk_fail "close runs: not one page"
    done
    vk_pass "pairs of /I runs 0.1 to 0.3 s apart: the second waits its turn, nothing is corrupted"
}

test_two_boards_from_one_directory_share_no_work_file() {
    local first second dir before
    first=$(vk_new_board)
    second=$(vk_new_board)
    dir=$(mktemp -d "$VK_TMP/cwd-XXXXXX")
    printf 'reserved\r\n%s/NEWS.BBS\r\nFirst\r\n0\r\n5\r\n' "$first" >"$first/VARNOK.CFG"
    printf 'reserved\r\n%s/NEWS.BBS\r\nSecond\r\n0\r\n5\r\n' "$second" >"$second/VARNOK.CFG"
    printf '%s' "$NEWS" >"$first/$IMPORT"
    printf '%s' "$NEWS" >"$second/$IMPORT"
    start_holding_run "$first" "$dir"
    stop_holding_run
    before="$(snapshot "$second") $(snapshot "$dir")"
    run_waiting "$second" "$dir"
    [ "$(snapshot "$second") $(snapshot "$dir")" = "$before" ] || { kill -CONT "$RUN_PID"; vk_fail "two boards: it touched a file"; }
    kill -CONT "$RUN_PID"
    wait "$RUN_PID" || vk_fail "two boards: the first board's run failed"
    [ "$CODE" = "$BUSY" ] || vk_fail "two boards: exit code $CODE, expected $BUSY"
    [[ "$ERR" == "varnok: the work file $dir/NEWS.\$\$\$ is in use by run $RUN_PID (import mode) of the board $first/; gave up"* ]] ||
        vk_fail "two boards: standard error says: $ERR"
    (cd "$dir" && "$second/varnok" /I </dev/null >/dev/null) || vk_fail "two boards: the second board's run failed afterwards"
    [ "$(news_count "$first/NEWS.BBS") $(news_count "$second/NEWS.BBS")" = "1 1" ] || vk_fail "two boards: news not once in each"
    vk_pass "a run of another board from the same directory waits for the work file, then gives up naming the holder"
}

test_an_import_run_while_the_sysop_edits() {
    local board before pid code
    board=$(vk_new_board)
    printf '@CLS@ \r\n@0B@ an old page\r\n@N@@PAUSE@ \r\n' >"$board/NEWS.BBS"
    vk_open_window edit "$board"
    vk_run "./varnok /Q; echo \"RC\"=\$?"
    vk_wait_for "[EDIT - F4 Saves & Quits, PgDn for extra Page, ESC Aborts]" 20 || vk_fail "edit: no edit window"
    pid=$(vk_program_pid) || vk_fail "edit: no program pid"
    before=$(snapshot "$board")
    run_waiting "$board" "$board"
    [ "$(snapshot "$board")" = "$before" ] || vk_fail "edit: the import run touched a file"
    [ "$CODE" = "$BUSY" ] || vk_fail "edit: exit code $CODE, expected $BUSY"
    [ "$ERR" = "varnok: the board $board/ is in use by run $pid (edit mode); gave up after 0.5 seconds (VARNOKE_LOCK_WAIT sets the wait)" ] ||
        vk_fail "edit: standard error says: $ERR"
    vk_tmux send-keys -t "$VK_PANE" -l "Typed by the sysop"
    vk_keys F4
    vk_wait_for "Save this information? Y" || vk_fail "edit: no save prompt"
    vk_keys Enter
    vk_wait_for "Delete Previous Newsletter?" || vk_fail "edit: no delete prompt"
    vk_keys Enter
    vk_wait_for "RC=0" 20 || vk_fail "edit: the edit run did not end with exit code 0"
    # The scheduler's run comes next and takes the next colour scheme.
    printf '%s' "$NEWS" >"$board/$IMPORT"
    (cd "$board" && ./varnok /I </dev/null >/dev/null) || vk_fail "edit: the import run afterwards failed"
    [ "$(LC_ALL=C grep -a 'Presents' "$board/NEWS.BBS" | cut -c1-4 | tr -d '\n')" = "@0C@@0F@" ] ||
        vk_fail "edit: the two pages do not take the schemes in turn"
    LC_ALL=C grep -qa 'Typed by the sysop' "$board/NEWS.BBS" || vk_fail "edit: the typed news is lost"
    vk_pass "an import run while the sysop is in the editor gives up, naming the edit run; both pages arrive in turn"
}

# A second editor on a terminal while the sysop edits: while it waits it
# says on its screen which board it waits for, which run in which mode holds
# it and when it gives up; then it ends with exit code 3 and the shell's
# screen back.
test_a_waiting_run_says_what_it_waits_for() {
    local board pid code
    board=$(vk_new_board)
    vk_open_window first "$board"
    vk_run "./varnok /Q"
    vk_wait_for "[EDIT - F4 Saves & Quits, PgDn for extra Page, ESC Aborts]" 20 || vk_fail "notice: no edit window"
    pid=$(vk_program_pid) || vk_fail "notice: no program pid"
    local first=$VK_PANE
    vk_open_window second "$board"
    vk_run "VARNOKE_LOCK_WAIT=2.5 ./varnok /Q; echo EXIT=\$?"
    vk_wait_for "Waiting for the board $board/:" || vk_fail "notice: the waiting run shows no notice"
    vk_screen | grep -qF "it is in use by run $pid (edit mode);" || vk_fail "notice: the holder is not named"
    vk_screen | grep -qF "the run gives up after 2.5 seconds." || vk_fail "notice: the wait is not shown"
    code=$(vk_exit_code 20) || vk_fail "notice: the waiting run did not end"
    [ "$code" = "$BUSY" ] || vk_fail "notice: exit code $code, expected $BUSY"
    vk_screen | grep -qF "Waiting for" && vk_fail "notice: the notice was left on the shell's screen"
    VK_PANE=$first
    vk_keys Escape
    vk_wait_for "Quit VARNOKE! are you sure?" || vk_fail "notice: no quit confirmation in the first run"
    vk_keys y
    vk_wait_prompt 20 || vk_fail "notice: the first run did not end"
    vk_pass "a run waiting for the board on a terminal says which run holds it, in which mode, and how long it waits"
}

test_found_through_path() {
    local board out
    board=$(vk_new_board)
    printf 'reserved\r\n%s/NEWS.BBS\r\nPath Board\r\n0\r\n5\r\n' "$board" >"$board/VARNOK.CFG"
    printf '%s' "$NEWS" >"$board/$IMPORT"
    out=$(cd "$VK_TMP" && PATH="$board:$PATH" varnok /I </dev/null 2>&1) || vk_fail "path: exit code $?: $out"
    [ "$(news_count "$board/NEWS.BBS")" = 1 ] || vk_fail "path: the news did not reach the board's newsletter"
    [ ! -e "$VK_TMP/VARNOK.LCK" ] || vk_fail "path: the current directory was taken for the home directory"
    vk_pass "run as 'varnok' through PATH from another directory, it finds its board"
}

test_a_second_import_run_on_the_board_waits_then_gives_up
test_runs_started_close_together_take_turns
test_two_boards_from_one_directory_share_no_work_file
test_an_import_run_while_the_sysop_edits
test_a_waiting_run_says_what_it_waits_for
test_found_through_path
