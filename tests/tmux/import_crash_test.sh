# Crash safety of the built program: killed with SIGKILL at random moments
# of import runs that replace a big newsletter, it leaves the newsletter and
# the web page each either as they were or as the finished run writes them,
# byte for byte, never partial and never empty; and the next run on the
# board then publishes the news, or finds it published, so that it is in the
# newsletter exactly once and no file of the run is left behind.
# Run: bash tests/tmux/import_crash_test.sh <path-to-varnok> <build-dir>
# The long form: VK_CRASH_ATTEMPTS=1000 (tools/fault-long-form.sh).

set -u
BINARY=$(realpath "${1:?usage: $0 <path-to-varnok> <build-dir>}")
source "$(dirname "$0")/scratch.sh"
ATTEMPTS=${VK_CRASH_ATTEMPTS:-24}
MEGABYTES=${VK_CRASH_MEGABYTES:-80}
JOBS=${VK_CRASH_JOBS:-4}

now() { date +%s.%N; }

# An old newsletter of MEGABYTES: pages of display lines.
make_old_newsletter() {
    local page
    page=$(printf '@CLS@ \r\n@0F@ old page\r\n'; for i in $(seq 58); do printf '@07@ %080d\r\n' "$i"; done
        printf '@N@@PAUSE@ \r\n')
    yes "$page" | head -c "$((MEGABYTES * 1000 * 1000))" >"$TMP/old.bbs"
    printf '\r\n@N@@PAUSE@ \r\n' >>"$TMP/old.bbs"
    printf '<html>the old page</html>\r\n' >"$TMP/old.htm"
}

new_board() {
    local board=$1
    rm -rf "$board"
    mkdir -p "$board/DISP" "$board/HTTP"
    ln -s "$BINARY" "$board/varnok"
    printf 'reserved\r\nNEWS.BBS\r\nCrash Board\r\n0\r\n9999\r\n' >"$board/VARNOK.CFG"
    cp "$TMP/old.bbs" "$board/NEWS.BBS"
    cp "$TMP/old.htm" "$board/HTTP/NEWSLTR.HTM"
    printf 'News that must not be lost\r\n' >"$board/DISP/IMPORT.\$\$\$"
}

# The opening screens pause 15 ticks after the run has taken its lock; the
# kills fall after PAUSE seconds of it, over the window in which the run
# reads and writes its files: the probe, the body file and the web page, the
# work file, the copy, the sync, the rename and the deletions.
PAUSE=0.75

# The window, from the uninterrupted run: from PAUSE after the lock record
# shows the run to the import file's deletion, with room to spare for runs
# slowed by their neighbours.
measure_window() {
    local board=$TMP/reference start="" pid end
    new_board "$board"
    (cd "$board" && exec ./varnok /I </dev/null >/dev/null) &
    pid=$!
    wait_for_lock "$board" "$pid"
    start=$(now)
    while kill -0 "$pid" 2>/dev/null && [ -e "$board/DISP/IMPORT.\$\$\$" ]; do sleep 0.001; done
    end=$(now)
    wait "$pid" || fail "the uninterrupted run failed"
    cp "$board/NEWS.BBS" "$TMP/new.bbs"
    cp "$board/HTTP/NEWSLTR.HTM" "$TMP/new.htm"
    cmp -s "$TMP/old.bbs" "$TMP/new.bbs" && fail "the run did not change the newsletter"
    WINDOW=$(awk -v s="$start" -v e="$end" -v p="$PAUSE" 'BEGIN { printf "%.3f", (e - s - p) * 1.5 + 0.05 }')
}

# Waits until the board's lock record names the run PID.
wait_for_lock() {
    for _ in $(seq 20000); do
        grep -qs "^run	$2	" "$1/VARNOK.LCK" && return
        kill -0 "$2" 2>/dev/null || return
        sleep 0.001
    done
}

# One attempt: the run killed a random moment into its file work, the two
# files checked, the next run, the files checked again. Prints
# "<newsletter after the kill> <web page after the kill> <killed or finished>".
attempt() {
    local a=$1 board=$TMP/board-$1 pid delay news web how left code
    new_board "$board"
    (cd "$board" && exec ./varnok /I </dev/null >/dev/null 2>&1) &
    pid=$!
    wait_for_lock "$board" "$pid"
    delay=$(awk -v seed="$a$$" -v w="$WINDOW" -v p="$PAUSE" 'BEGIN { srand(seed); printf "%.4f", p + rand() * w }')
    sleep "$delay"
    how=killed
    kill -KILL "$pid" 2>/dev/null || how=finished
    wait "$pid" 2>/dev/null
    if cmp -s "$board/NEWS.BBS" "$TMP/old.bbs"; then news=old
    elif cmp -s "$board/NEWS.BBS" "$TMP/new.bbs"; then news=new
    else
        cp "$board/NEWS.BBS" "$TMP/broken-$a.bbs" 2>/dev/null
        echo "attempt $a: the newsletter is neither the old nor the new one ($(stat -c %s "$board/NEWS.BBS" 2>/dev/null || echo missing) bytes)"
        return
    fi
    if cmp -s "$board/HTTP/NEWSLTR.HTM" "$TMP/old.htm"; then web=old
    elif cmp -s "$board/HTTP/NEWSLTR.HTM" "$TMP/new.htm"; then web=new
    else echo "attempt $a: the web page is neither the old nor the new one"; return; fi
    (cd "$board" && ./varnok /I </dev/null >/dev/null 2>"$board/stderr")
    code=$?
    [ "$code" = 0 ] || [ "$code" = 7 ] || { echo "attempt $a: the next run ended with $code"; return; }
    cmp -s "$board/NEWS.BBS" "$TMP/new.bbs" ||
        { echo "attempt $a ($news): after the next run the newsletter is not the new one ($(LC_ALL=C grep -ac 'News that must not be lost' "$board/NEWS.BBS") copies of the news)"; return; }
    cmp -s "$board/HTTP/NEWSLTR.HTM" "$TMP/new.htm" || { echo "attempt $a: after the next run the web page is not the new one"; return; }
    left=$(cd "$board" && find . -name 'IMPORT.$$$' -o -name 'VKBODY.$$$' -o -name 'NEWS.$$$' -o -name '.varnoke-NEWS.BBS.*' -o -name '.varnoke-NEWSLTR.HTM.*')
    [ -z "$left" ] || { echo "attempt $a ($news, $how): left behind after the next run: $left"; return; }
    echo "$news $web $how $(grep -c 'was stopped after it had published' "$board/stderr")"
    rm -rf "$board"
}

make_old_newsletter
measure_window
started=$(now)
for a in $(seq "$ATTEMPTS"); do
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n; done
    attempt "$a" >"$TMP/result-$a" 2>/dev/null &
done
wait

old=0 new=0 killed=0 web_old=0 cleaned=0
for a in $(seq "$ATTEMPTS"); do
    read -r news web how note <"$TMP/result-$a" || fail "attempt $a: no result"
    case "$news $web $how" in
        old\ old\ * | old\ new\ * | new\ new\ *) ;;
        *) fail "$(cat "$TMP/result-$a")" ;;
    esac
    [ "$news" = old ] && old=$((old + 1)) || new=$((new + 1))
    [ "$web" = old ] && web_old=$((web_old + 1))
    [ "$how" = killed ] && killed=$((killed + 1))
    cleaned=$((cleaned + note))
done
seconds=$(awk -v s="$started" -v e="$(now)" 'BEGIN { printf "%.0f", e - s }')
echo "PASS: $ATTEMPTS attempts on a $MEGABYTES MB newsletter, $killed killed at random moments (${PAUSE} s + up to ${WINDOW} s after the lock): the newsletter old $old, new $new; the web page old $web_old; after the next run the news was in the newsletter once every time ($cleaned runs found it published and only cleaned up); ${seconds} s"
[ "$old" -gt 0 ] && [ "$new" -gt 0 ] || echo "note: every kill fell on the same side of the rename"
