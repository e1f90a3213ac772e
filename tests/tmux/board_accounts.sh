# What the tests of a board shared with other accounts have in common,
# sourced by them: the accounts (numeric user ids taken on through setpriv;
# no account is created), a fresh board of the sysop's, a run as root or as
# the sysop, and the fault shim. Needs root; skips the test otherwise.
# Sourced as: source board_accounts.sh, with the test's $1 (the program)
# and $2 (the build directory).

BINARY=$(realpath "${1:?usage: $0 <path-to-varnok> <build-dir>}")
SOURCE_DIR=${VARNOKE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
if [ "$(id -u)" != 0 ]; then
    echo "SKIP: needs root to take on other accounts"
    exit 0
fi
source "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
chmod 755 "$TMP"
# varnok-post where the other accounts can run it (a clone under /root is
# closed to them).
cp "$(realpath "${2:?usage: $0 <path-to-varnok> <build-dir>}/varnok-post")" "$TMP/varnok-post"
POST=$TMP/varnok-post

# The accounts, by number only.
SYSOP=4101 WEB=4102 GROUP=4103 OTHER=4104 READER=4105
# Runs a command as user $1 with primary group $2 and the further groups $3
# ("" for none).
as() {
    local uid=$1 gid=$2 groups=$3
    shift 3
    if [ -n "$groups" ]; then
        setpriv --reuid="$uid" --regid="$gid" --groups="$groups" -- "$@"
    else
        setpriv --reuid="$uid" --regid="$gid" --clear-groups -- "$@"
    fi
}

IMPORT='DISP/IMPORT.$$$'
NEWS_LINE="Shared board news"
OLD=$'@CLS@ \r\n@0F@ the old page\r\n@N@@PAUSE@ \r\n'
build_fault_shim

# A fresh board owned by the sysop; prints its directory.
new_board() {
    local board
    board=$(mktemp -d "$TMP/board-XXXXXX")
    mkdir -p "$board/DISP" "$board/HTTP"
    cp "$BINARY" "$board/varnok"
    printf 'reserved\r\nNEWS.BBS\r\nShared Board\r\n0\r\n5\r\n' >"$board/VARNOK.CFG"
    printf '%s' "$OLD" >"$board/NEWS.BBS"
    printf '<html>old</html>\r\n' >"$board/HTTP/NEWSLTR.HTM"
    printf '%s\r\n' "$NEWS_LINE" >"$board/$IMPORT"
    chown -R "$SYSOP:$SYSOP" "$board"
    chmod 755 "$board"
    echo "$board"
}

# Runs /I in board $2 as "root" or "sysop" ($1), with further environment
# from $3..; sets CODE and ERR.
run_in() {
    local who=$1 board=$2 err
    shift 2
    # A file of this run's own: runs in other boards may go on beside it.
    err=$(mktemp "$TMP/err-XXXXXX")
    if [ "$who" = root ]; then
        (cd "$board" && env VARNOKE_LOCK_WAIT=0.3 "$@" ./varnok /I </dev/null >/dev/null 2>"$err")
    else
        (cd "$board" && as "$SYSOP" "$SYSOP" "$GROUP" env VARNOKE_LOCK_WAIT=0.3 "$@" ./varnok /I \
            </dev/null >/dev/null 2>"$err")
    fi
    CODE=$?
    ERR=$(cat "$err")
    rm -f "$err"
}
published() { [ "$(grep -c "$NEWS_LINE" "$1/NEWS.BBS")" = 1 ]; }
mode_owner() { stat -c '%a %u %g' "$1"; }

