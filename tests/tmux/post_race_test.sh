# News written while an import run publishes is never lost: the built
# program is held (SIGSTOP, from an LD_PRELOAD shim) right after each of its
# file operations in turn; meanwhile varnok-post tries to post (refused with
# exit code 3 while the run holds the board) and a companion program that
# takes no lock appends to DISP/IMPORT.$$$. After the run goes on and one
# more run follows, every piece of news is in the newsletter exactly once
# and no import file is left.
# Run: bash tests/tmux/post_race_test.sh <path-to-varnok> <build-dir>

set -u
BINARY=$(realpath "${1:?usage: $0 <path-to-varnok> <build-dir>}")
POST=$(realpath "${2:?usage: $0 <path-to-varnok> <build-dir>}/varnok-post")
SOURCE_DIR=${VARNOKE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/scratch.sh"
JOBS=${VK_RACE_JOBS:-8}

build_fault_shim

make_board() {
    mkdir -p "$1/DISP" "$1/HTTP"
    ln -s "$BINARY" "$1/varnok"
    printf 'reserved\r\nNEWS.BBS\r\nRace Board\r\n0\r\n9999\r\n' >"$1/VARNOK.CFG"
    printf '@CLS@ \r\n@0F@ the old page\r\n@N@@PAUSE@ \r\n' >"$1/NEWS.BBS"
    printf 'First news\r\n' >"$1/DISP/IMPORT.\$\$\$"
}

make_board "$TMP/reference"
(cd "$TMP/reference" && VK_KILL_UNDER="$TMP/reference/" VK_COUNT_OPS="$TMP/count" LD_PRELOAD="$SHIM" \
    ./varnok /I </dev/null >/dev/null 2>&1) || fail "the uninterrupted run failed"
OPERATIONS=$(cat "$TMP/count")
[ "$OPERATIONS" -gt 10 ] || fail "only $OPERATIONS file operations counted"

state_of() { awk '{print $3}' "/proc/$1/stat" 2>/dev/null; }
count() { LC_ALL=C grep -ac "$2" "$1/NEWS.BBS"; }

# One attempt: the run held after operation N. Prints "ok <post exit code>"
# or what went wrong.
attempt() {
    local n=$1 board=$TMP/attempt-$1 pid code posted tries=0
    make_board "$board"
    (cd "$board" && VK_KILL_UNDER="$board/" VK_STOP_AFTER="$n" LD_PRELOAD="$SHIM" \
        exec ./varnok /I </dev/null >/dev/null 2>"$board/run1.err") &
    pid=$!
    until [ "$(state_of "$pid")" = T ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 500 ] || { echo "operation $n: the run was never held"; kill -9 "$pid"; return; }
        sleep 0.01
    done
    printf 'Posted news\n' | VARNOKE_LOCK_WAIT=0 "$POST" --board "$board" 2>"$board/post.err"
    posted=$?
    [ "$posted" = 0 ] || [ "$posted" = 3 ] || { echo "operation $n: the post ended with $posted"; kill -9 "$pid"; return; }
    printf 'Late news\r\n' >>"$board/DISP/IMPORT.\$\$\$"
    kill -CONT "$pid"
    wait "$pid"
    code=$?
    [ "$code" = 0 ] || { echo "operation $n: the held run ended with $code: $(cat "$board/run1.err")"; return; }
    [ "$(count "$board" 'First news')" = 1 ] || { echo "operation $n: the first news is not published once"; return; }
    [ "$posted" = 0 ] || printf 'Posted news\n' | "$POST" --board "$board" ||
        { echo "operation $n: the post after the run failed"; return; }
    printf 'Final news\n' | "$POST" --board "$board" || { echo "operation $n: the last post failed"; return; }
    (cd "$board" && ./varnok /I </dev/null >/dev/null 2>"$board/run2.err")
    code=$?
    [ "$code" = 0 ] || { echo "operation $n: the next run ended with $code"; return; }
    local news
    for news in 'First news' 'Posted news' 'Late news' 'Final news'; do
        [ "$(count "$board" "$news")" = 1 ] ||
            { echo "operation $n: '$news' is in the newsletter $(count "$board" "$news") times"; return; }
    done
    local left
    left=$(cd "$board" && find DISP -name 'IMPORT.*')
    [ -z "$left" ] || { echo "operation $n: left behind: $left"; return; }
    echo "ok $posted"
}

for n in $(seq "$OPERATIONS"); do
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n; done
    attempt "$n" >"$TMP/result-$n" 2>/dev/null &
done
wait

busy=0
for n in $(seq "$OPERATIONS"); do
    result=$(cat "$TMP/result-$n")
    case $result in
        "ok 3") busy=$((busy + 1)) ;;
        "ok 0") ;;
        *) fail "$result" ;;
    esac
done
[ "$busy" -gt 0 ] || fail "the post was never refused while a run held the board"
echo "PASS: held after each of $OPERATIONS file operations while news was appended: nothing lost, nothing published twice ($busy posts refused as busy)"
