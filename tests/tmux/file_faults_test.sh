# The built program against the file faults a shared Linux board meets: a
# full file system at each file the run writes (an LD_PRELOAD shim, and, as
# root, a small tmpfs filled to many levels of free space and free inodes, and
# mounted read-only), read-only and unreadable files and directories (run as
# an unprivileged user), symbolic links put in place of the run's files,
# newsletter paths that are no regular file, names that are too long, and an
# old newsletter that cannot be read.
# Every failed run ends with a line on standard error naming the file and
# the reason, and loses nothing: the old newsletter and the import file stay,
# and the next run publishes the news once.
# Run: bash tests/tmux/file_faults_test.sh <path-to-varnok> <build-dir>
# The long form: VK_FAULT_LEVELS=all (tools/fault-long-form.sh).

set -u
JOBS=${VK_FAULT_JOBS:-8}
BINARY=$(realpath "${1:?usage: $0 <path-to-varnok> <build-dir>}")
SOURCE_DIR=${VARNOKE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
TMP=$(mktemp -d /tmp/varnoke-faults-XXXXXX)
chmod 755 "$TMP"
FAILED=0
cleanup() {
    local m
    for m in "$TMP"/mnt-*; do mountpoint -q "$m" 2>/dev/null && umount "$m"; done
    chmod -R u+rwX "$TMP" 2>/dev/null
    [ "$FAILED" = 0 ] && rm -rf "$TMP" || echo "logs kept in $TMP" >&2
}
trap cleanup EXIT
LEVELS=${VK_FAULT_LEVELS:-short}

fail() {
    FAILED=1
    echo "FAIL: $*" >&2
    exit 1
}
pass() { echo "PASS: $*"; }

# Runs `$1 <line>` for every line of standard input, JOBS at a time, each in
# a subshell of its own (a board of its own); prints what each printed, in
# order, and fails when one failed.
in_parallel() {
    local func=$1 n=0 line out
    while IFS= read -r line; do
        n=$((n + 1))
        while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n; done
        ("$func" "$line") >"$TMP/job-$func-$n" 2>&1 &
    done
    wait
    for ((i = 1; i <= n; ++i)); do
        out=$(cat "$TMP/job-$func-$i")
        [ -n "$out" ] && echo "$out"
        [[ "$out" == *"FAIL:"* ]] && FAILED=1 && echo "$out" >&2
    done
    [ "$FAILED" = 0 ] || exit 1
}

SHIM=$TMP/fault_shim.so
${CXX:-c++} -shared -fPIC -O1 -o "$SHIM" "$SOURCE_DIR/tests/fixtures/news/fault_shim.cpp" -ldl ||
    fail "cannot build the fault shim"

IMPORT='DISP/IMPORT.$$$'
NEWS_LINE="News that must not be lost"
OLD=$'@CLS@ \r\n@0F@ the old page\r\n@N@@PAUSE@ \r\n'
OLD_WEB=$'<html>old</html>\r\n'
printf '%s' "$OLD" >"$TMP/old.bbs"
printf '%s' "$OLD_WEB" >"$TMP/old.htm"

# A fresh board in DIR (made when missing).
make_board() {
    local board=$1
    mkdir -p "$board/DISP" "$board/HTTP"
    ln -sf "$BINARY" "$board/varnok"
    printf 'reserved\r\nNEWS.BBS\r\nFault Board\r\n0\r\n5\r\n' >"$board/VARNOK.CFG"
    printf '%s' "$OLD" >"$board/NEWS.BBS"
    printf '%s' "$OLD_WEB" >"$board/HTTP/NEWSLTR.HTM"
    printf '%s\r\n' "$NEWS_LINE" >"$board/$IMPORT"
}

new_board() {
    local board
    board=$(mktemp -d "$TMP/board-XXXXXX")
    chmod 755 "$board"
    make_board "$board"
    echo "$board"
}

# Runs ./varnok /I from DIR (the board by default) with the environment
# given after it; sets CODE, OUT (standard output) and ERR (standard error).
# RUN_AS, when set, is the command that runs it as another user.
run_import() {
    local dir=$1
    shift
    # Standard error goes to $TMP: the board may be on a full file system.
    local err=$TMP/err-${BOARD//\//_}
    OUT=$(cd "$dir" && ${RUN_AS:-} env "$@" "$BOARD/varnok" /I </dev/null 2>"$err")
    CODE=$?
    ERR=$(cat "$err")
}

news_count() { LC_ALL=C grep -ac "$NEWS_LINE" "$1/NEWS.BBS" 2>/dev/null; }

expect_nothing_lost() {
    local board=$1 name=$2 old=${3:-$TMP/old.bbs}
    cmp -s "$board/NEWS.BBS" "$old" || fail "$name: the newsletter changed"
    [ -f "$board/$IMPORT" ] && LC_ALL=C grep -qa "$NEWS_LINE" "$board/$IMPORT" || fail "$name: the import file is lost"
    [ -z "$(find "$board" -name '.varnoke-NEWS.BBS.*' -o -name '.varnoke-NEWSLTR.HTM.*')" ] || fail "$name: a temporary file was left"
}

expect_published_once() {
    [ "$(news_count "$1")" = 1 ] || fail "$2: the news is in the newsletter $(news_count "$1") times"
    [ ! -e "$1/$IMPORT" ] && [ ! -e "$1/DISP/VKBODY.\$\$\$" ] && [ ! -e "$1/NEWS.\$\$\$" ] ||
        fail "$2: files of the run were left"
}

# name | environment | exit code | standard error holds (@B@ is the board)
full_file_system_row() {
    local name envs code text
    IFS='|' read -r name envs code text <<<"$1"
        BOARD=$(new_board)
        [[ "$name" == *"lock file created"* ]] || (cd "$BOARD" && VARNOKE_LOCK_WAIT=0 ./varnok /H >/dev/null 2>&1)
        rm -f "$BOARD/VARNOK.LCK"
        [[ "$name" == *"lock file created"* ]] || : >"$BOARD/VARNOK.LCK"
        text=${text//@B@/$BOARD}
        # shellcheck disable=SC2086
        run_import "$BOARD" LD_PRELOAD="$SHIM" $envs
        [ "$CODE" = "$code" ] || fail "$name: exit code $CODE, expected $code ($ERR)"
        [[ "$ERR" == *"$text"* ]] || fail "$name: standard error '$ERR' lacks '$text'"
        expect_nothing_lost "$BOARD" "$name"
        run_import "$BOARD" NO_FAULT=1
        [ "$CODE" = 0 ] || fail "$name: the next run ended with $CODE ($ERR)"
        expect_published_once "$BOARD" "$name"
        pass "full file system: $name"
}

test_full_file_system_at_each_file() {
    in_parallel full_file_system_row <<'EOF_ROWS'
at the lock record|VK_FAIL_COPY=VARNOK.LCK|1|varnok: cannot write the lock file @B@/VARNOK.LCK: No space left on device
at the body file|VK_FAIL_COPY=VKBODY.$$$|7|varnok: cannot write the body file @B@/DISP/VKBODY.$$$: No space left on device
at the web page|VK_FAIL_COPY=/.varnoke-NEWSLTR.HTM.|7|varnok: cannot write the web page @B@/HTTP/NEWSLTR.HTM: No space left on device
at the work file|VK_FAIL_COPY=NEWS.$$$|7|varnok: cannot write the work file @B@/NEWS.$$$: No space left on device
at the newsletter|VK_FAIL_RENAME_FROM=NEWS.$$$ VK_FAIL_COPY=/.varnoke-NEWS.BBS.|1|varnok: cannot write the newsletter file @B@/NEWS.BBS: No space left on device
no inode for the lock file created|VK_FAIL_CREATE=VARNOK.LCK|1|varnok: lock file cannot be opened at @B@/VARNOK.LCK: No space left on device
no inode for the body file|VK_FAIL_CREATE=VKBODY.$$$|7|varnok: body file cannot be created at @B@/DISP/VKBODY.$$$: No space left on device
no inode for the web page|VK_FAIL_CREATE=.varnoke-NEWSLTR.HTM.|7|varnok: web page cannot be created at @B@/HTTP/NEWSLTR.HTM: No space left on device
no inode for the work file|VK_FAIL_CREATE=NEWS.$$$|7|varnok: work file cannot be created at @B@/NEWS.$$$: No space left on device
no inode for the newsletter|VK_FAIL_RENAME_FROM=NEWS.$$$ VK_FAIL_CREATE=.varnoke-NEWS.BBS.|1|varnok: cannot write the newsletter file @B@/NEWS.BBS: No space left on device
EOF_ROWS
}

# The old newsletter where reading it fails: the run loses nothing and says
# why, and the next run publishes the news once.
test_reading_the_newsletter() {
    BOARD=$(new_board)
    run_import "$BOARD" LD_PRELOAD="$SHIM" VK_FAIL_READ=NEWS.BBS
    [ "$CODE" = 1 ] || fail "newsletter unreadable: exit code $CODE, expected 1 ($ERR)"
    local text="varnok: cannot read the newsletter file $BOARD/NEWS.BBS: Input/output error"
    [[ "$ERR" == *"$text"* ]] || fail "newsletter unreadable: standard error '$ERR' lacks '$text'"
    expect_nothing_lost "$BOARD" "newsletter unreadable"
    run_import "$BOARD" NO_FAULT=1
    [ "$CODE" = 0 ] || fail "newsletter unreadable: the next run ended with $CODE ($ERR)"
    expect_published_once "$BOARD" "newsletter unreadable"
    pass "a read error of the newsletter loses nothing"
}

# As root: the board on a small tmpfs of its own, filled so that KB
# kilobytes (or N inodes) are left; the run either publishes the news or
# loses nothing and says why, and the next run with room publishes it once.
# Prints "failed" or "published".
new_mount() {
    local mount
    mount=$(mktemp -d "$TMP/mnt-XXXXXX")
    mount -t tmpfs -o size=2m,nr_inodes=64 tmpfs "$mount" || return 1
    echo "$mount"
}

space_level() {
    local kb=$1 mount free k
    mount=$(new_mount) || fail "cannot mount a tmpfs"
    BOARD=$mount/board
    make_board "$BOARD"
    cp "$TMP/big.bbs" "$BOARD/NEWS.BBS"
    # Every page kept: the work file and the new newsletter are as big.
    printf 'reserved\r\nNEWS.BBS\r\nFault Board\r\n0\r\n9999\r\n' >"$BOARD/VARNOK.CFG"
    free=$(df -k --output=avail "$mount" | tail -n 1)
    k=$((free - kb))
    [ "$k" -gt 0 ] && head -c "$((k * 1024))" /dev/zero >"$mount/filler" 2>/dev/null
    run_at_level "$kb KB free" "No space left on device" "$TMP/big.bbs" "$mount/filler"
    umount "$mount"
}

# The run on a full file system: it published, or it failed saying REASON
# and lost nothing (OLD is the newsletter it found); then, with FILLER
# removed, the next run publishes. Prints "published" or "failed".
run_at_level() {
    local name=$1 reason=$2 old=$3 filler=$4
    run_import "$BOARD" NO_FAULT=1
    if [ "$CODE" = 0 ]; then
        expect_published_once "$BOARD" "$name"
        echo published
        return
    fi
    [[ "$ERR" == *"$reason"* ]] || fail "$name: exit code $CODE with '$ERR'"
    expect_nothing_lost "$BOARD" "$name" "$old"
    rm -rf "$filler"
    run_import "$BOARD" NO_FAULT=1
    [ "$CODE" = 0 ] || fail "$name: the next run with room ended with $CODE ($ERR)"
    expect_published_once "$BOARD" "$name, next run"
    echo failed
}

inode_level() {
    local k=$1 mount free
    mount=$(new_mount) || fail "cannot mount a tmpfs"
    BOARD=$mount/board
    make_board "$BOARD"
    free=$(df --output=iavail "$mount" | tail -n 1)
    mkdir -p "$mount/fill"
    for ((i = 0; i < free - k - 1; ++i)); do : >"$mount/fill/$i" 2>/dev/null || break; done
    run_at_level "$k inodes free" "No space left on device (no inodes left)" "$TMP/old.bbs" "$mount/fill"
    umount "$mount"
}

test_real_full_file_systems() {
    local mount levels inodes
    if [ "$(id -u)" != 0 ] || ! mount=$(new_mount); then
        echo "SKIP: the tmpfs levels need root and a tmpfs mount"
        return
    fi
    umount "$mount"
    # An old newsletter of about 300 KB: the work file and the new newsletter
    # need as much again each.
    yes "$(printf '@CLS@ \r\n@0F@ old\r\n@07@ %070d\r\n@N@@PAUSE@ ' 0)" | head -c 300000 >"$TMP/big.bbs"
    if [ "$LEVELS" = all ]; then levels=$(seq 0 4 1200); inodes=$(seq 0 12)
    else levels="0 4 8 40 300 330 600 640 700 1200"; inodes="0 1 2 3 4 5 6"; fi
    in_parallel space_level < <(tr ' ' '\n' <<<"$levels" | grep .) >"$TMP/space"
    in_parallel inode_level < <(tr ' ' '\n' <<<"$inodes" | grep .) >"$TMP/inodes"
    local failed published ifailed ipublished
    failed=$(grep -c failed "$TMP/space") published=$(grep -c published "$TMP/space")
    ifailed=$(grep -c failed "$TMP/inodes") ipublished=$(grep -c published "$TMP/inodes")
    [ "$failed" -gt 0 ] && [ "$published" -gt 0 ] || fail "the space levels did not cover both outcomes ($failed failed, $published published)"
    [ "$ifailed" -gt 0 ] || fail "no inode level made the run fail"
    pass "tmpfs: $((failed + published)) levels of free space ($failed failed and lost nothing, $published published), $((ifailed + ipublished)) of free inodes ($ifailed failed and lost nothing, $ipublished published)"

    mount=$(new_mount) || fail "cannot mount a tmpfs"
    BOARD=$mount/board
    make_board "$BOARD"
    mount -o remount,ro "$mount" || fail "cannot remount read-only"
    run_import "$BOARD" NO_FAULT=1
    [ "$CODE" = 1 ] || fail "read-only file system: exit code $CODE"
    [ "$ERR" = "varnok: lock file cannot be opened at $BOARD/VARNOK.LCK: Read-only file system" ] ||
        fail "read-only file system: standard error says '$ERR'"
    mount -o remount,rw "$mount"
    expect_nothing_lost "$BOARD" "read-only file system"
    cmp -s "$BOARD/HTTP/NEWSLTR.HTM" "$TMP/old.htm" || fail "read-only file system: the web page changed"
    umount "$mount"
    pass "a read-only file system: exit code 1 before any file is touched, naming the lock file"
}

# name | set-up (in the board) | exit code | standard error is (@B@ the board) | after
# after: "lost nothing" checks the newsletter and the import file.
permission_row() {
    local name setup code text after
    IFS='|' read -r name setup code text after <<<"$1"
        BOARD=$(new_board)
        [ "$(id -u)" = 0 ] && chown -R nobody:nogroup "$BOARD"
        (cd "$BOARD" && eval "$setup")
        text=${text//@B@/$BOARD}
        local dir=$BOARD
        [[ "$name" == "current directory"* ]] && dir=$BOARD/ro
        run_import "$dir" NO_FAULT=1
        chmod -R u+rwX "$BOARD"
        [ "$CODE" = "$code" ] || fail "$name: exit code $CODE, expected $code ($ERR)"
        [ "$ERR" = "$text" ] || fail "$name: standard error is
$ERR
--- expected ---
$text"
        case $after in
            "lost nothing") expect_nothing_lost "$BOARD" "$name" ;;
        esac
        pass "permissions: $name"
}

test_permissions() {
    if [ "$(id -u)" = 0 ]; then
        if ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
            echo "SKIP: root, and no setpriv to run as another user"
            return
        fi
        RUN_AS="setpriv --reuid=nobody --regid=nogroup --clear-groups"
        # The build may lie where that user cannot go (a clone under /root).
        cp "$BINARY" "$TMP/varnok"
        chmod 755 "$TMP/varnok"
        BINARY=$TMP/varnok
    fi
    in_parallel permission_row <<'EOF_ROWS'
home directory read-only|chmod 555 .|1|varnok: lock file cannot be opened at @B@/VARNOK.LCK: Permission denied|lost nothing
DISP read-only|chmod 555 DISP|7|varnok: body file cannot be created at @B@/DISP/VKBODY.$$$: Permission denied|lost nothing
DISP unreadable|chmod 000 DISP|7|varnok: import file cannot be read at @B@/DISP/IMPORT.$$$: Permission denied|lost nothing
HTTP read-only|chmod 555 HTTP|7|varnok: web page cannot be created at @B@/HTTP/NEWSLTR.HTM: Permission denied|lost nothing
import file unreadable|chmod 000 'DISP/IMPORT.$$$'|7|varnok: import file cannot be read at @B@/DISP/IMPORT.$$$: Permission denied|lost nothing
newsletter unreadable|chmod 000 NEWS.BBS|1|varnok: cannot open the newsletter file @B@/NEWS.BBS: Permission denied|lost nothing
newsletter directory read-only|mkdir sub && mv NEWS.BBS sub/ && chmod 555 sub && printf 'r\r\nsub/NEWS.BBS\r\nB\r\n0\r\n5\r\n' >VARNOK.CFG|1|varnok: cannot write the newsletter file @B@/sub/NEWS.BBS: Permission denied|
newsletter read-only file|chmod 444 NEWS.BBS|1|varnok: cannot open the newsletter file @B@/NEWS.BBS: Permission denied|lost nothing
configuration unreadable|chmod 000 VARNOK.CFG|5|varnok: configuration file cannot be read at @B@/VARNOK.CFG: Permission denied|lost nothing
current directory read-only|mkdir ro && chmod 555 ro|1|varnok: lock file cannot be opened at @B@/ro/NEWS.LCK: Permission denied|lost nothing
EOF_ROWS
    RUN_AS=""
}

# name | set-up (in the board) | exit code | standard error holds | check (in the board)
link_row() {
    local name setup code text check
    IFS='|' read -r name setup code text check <<<"$1"
        BOARD=$(new_board)
        cp "$TMP/private" "$BOARD/private"
        (cd "$BOARD" && eval "$setup")
        text=${text//@B@/$BOARD}
        run_import "$BOARD" VARNOKE_LOCK_WAIT=0
        [ "$CODE" = "$code" ] || fail "$name: exit code $CODE, expected $code ($ERR)"
        [[ "$ERR" == *"$text"* ]] || fail "$name: standard error '$ERR' lacks '$text'"
        cmp -s "$BOARD/private" "$TMP/private" || fail "$name: the file behind the link was changed"
        LC_ALL=C grep -qa 'private text' "$BOARD/HTTP/NEWSLTR.HTM" "$BOARD/NEWS.BBS" 2>/dev/null &&
            fail "$name: the private text was published"
        (cd "$BOARD" && eval "$check") || fail "$name: the check '$check' failed"
        pass "$name"
}

test_links_and_special_files() {
    printf 'the sysop private text\r\n' >"$TMP/private"
    in_parallel link_row <<'EOF_ROWS'
work file linked to another file|ln -s private 'NEWS.$$$'|0||[ ! -e 'NEWS.$$$' ]
body file linked to another file|ln -s ../private 'DISP/VKBODY.$$$'|0||[ ! -e 'DISP/VKBODY.$$$' ]
import file linked to a private file|rm 'DISP/IMPORT.$$$' && ln -s ../private 'DISP/IMPORT.$$$'|7|varnok: import file cannot be read at @B@/DISP/IMPORT.$$$: a symbolic link|cmp -s NEWS.BBS ../old.bbs
import file a FIFO|rm 'DISP/IMPORT.$$$' && mkfifo 'DISP/IMPORT.$$$'|7|varnok: import file cannot be read at @B@/DISP/IMPORT.$$$: a FIFO, not a regular file|cmp -s NEWS.BBS ../old.bbs
board lock linked to another file|ln -s private VARNOK.LCK|1|varnok: lock file cannot be opened at @B@/VARNOK.LCK: a symbolic link|cmp -s NEWS.BBS ../old.bbs
newsletter linked: its target replaced|mkdir real && mv NEWS.BBS real/ && ln -s real/NEWS.BBS NEWS.BBS|0||[ -L NEWS.BBS ] && grep -qa 'must not be lost' real/NEWS.BBS
web page linked: its target replaced|mv HTTP/NEWSLTR.HTM real.htm && ln -s ../real.htm HTTP/NEWSLTR.HTM|0||[ -L HTTP/NEWSLTR.HTM ] && grep -qa 'must not be lost' real.htm
newsletter /dev/zero|printf 'r\r\n/dev/zero\r\nB\r\n0\r\n5\r\n' >VARNOK.CFG|1|varnok: the newsletter file cannot be used at /dev/zero: a character device, not a regular file|[ -e 'DISP/IMPORT.$$$' ] && [ ! -e 'DISP/VKBODY.$$$' ]
newsletter a FIFO|mkfifo fifo && printf 'r\r\nfifo\r\nB\r\n0\r\n5\r\n' >VARNOK.CFG|1|varnok: the newsletter file cannot be used at @B@/fifo: a FIFO, not a regular file|[ -e 'DISP/IMPORT.$$$' ] && cmp -s HTTP/NEWSLTR.HTM ../old.htm
newsletter a directory|printf 'r\r\nDISP\r\nB\r\n0\r\n5\r\n' >VARNOK.CFG|1|varnok: the newsletter file cannot be used at @B@/DISP: a directory, not a regular file|[ -e 'DISP/IMPORT.$$$' ]
newsletter name too long|printf 'r\r\n%0300d/NEWS.BBS\r\nB\r\n0\r\n5\r\n' 0 >VARNOK.CFG|1|: File name too long|[ -e 'DISP/IMPORT.$$$' ]
newsletter path of 300 characters read whole|mkdir -p "$(printf 'd%.0s' $(seq 99))/$(printf 'e%.0s' $(seq 99))/$(printf 'f%.0s' $(seq 99))" && printf 'r\r\n%s/NEWS.BBS\r\nB\r\n0\r\n5\r\n' "$(printf 'd%.0s' $(seq 99))/$(printf 'e%.0s' $(seq 99))/$(printf 'f%.0s' $(seq 99))" >VARNOK.CFG|0||grep -qa 'must not be lost' d*/e*/f*/NEWS.BBS
EOF_ROWS
}

test_missing_configuration_and_help_without_a_terminal() {
    BOARD=$(new_board)
    rm "$BOARD/VARNOK.CFG"
    run_import "$BOARD" NO_FAULT=1
    [ "$CODE" = 5 ] || fail "no configuration: exit code $CODE"
    [ "$ERR" = "varnok: configuration file not found at $BOARD/VARNOK.CFG: No such file or directory" ] ||
        fail "no configuration: standard error says '$ERR'"
    expect_nothing_lost "$BOARD" "no configuration"
    OUT=$(cd "$BOARD" && ./varnok /H </dev/null 2>/dev/null)
    [ $? = 5 ] || fail "/H without a configuration: not exit code 5"
    make_board "$BOARD"
    OUT=$(cd "$BOARD" && ./varnok /H </dev/null 2>"$BOARD.err")
    [ $? = 0 ] || fail "/H: exit code not 0"
    [[ "$OUT" == *"Usage:  VARNOKE [/Q]  (enter)"* ]] || fail "/H without a terminal printed '$OUT'"
    [ ! -s "$BOARD.err" ] || fail "/H wrote to standard error"
    pass "no VARNOK.CFG: exit code 5 with its line on standard error, /H too; /H without a terminal prints the usage text"
}

test_full_file_system_at_each_file
test_reading_the_newsletter
test_real_full_file_systems
test_permissions
test_links_and_special_files
test_missing_configuration_and_help_without_a_terminal
