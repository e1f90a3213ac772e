# Crash safety of the built program: killed with SIGKILL at many moments of
# an import run that replaces a big newsletter, it leaves the newsletter
# either as it was or as the finished run writes it, byte for byte, never
# partial and never empty.
# Run: bash tests/tmux/import_crash_test.sh <path-to-varnok> <build-dir>

set -u
BINARY=$(realpath "${1:?usage: $0 <path-to-varnok> <build-dir>}")
TMP=$(mktemp -d /tmp/varnoke-crash-XXXXXX)
FAILED=0
trap '[ "$FAILED" = 0 ] && rm -rf "$TMP" || echo "logs kept in $TMP" >&2' EXIT
ATTEMPTS=${VK_CRASH_ATTEMPTS:-24}
MEGABYTES=${VK_CRASH_MEGABYTES:-80}

fail() {
    FAILED=1
    echo "FAIL: $*" >&2
    exit 1
}

# An old newsletter of MEGABYTES: pages of display lines.
make_old_newsletter() {
    local page
    page=$(printf '@CLS@ \r\n@0F@ old page\r\n'; for i in $(seq 58); do printf '@07@ %080d\r\n' "$i"; done
        printf '@N@@PAUSE@ \r\n')
    yes "$page" | head -c "$((MEGABYTES * 1000 * 1000))" >"$TMP/old.bbs"
    printf '\r\n@N@@PAUSE@ \r\n' >>"$TMP/old.bbs"
}

new_board() {
    rm -rf "$TMP/board"
    mkdir -p "$TMP/board/DISP" "$TMP/board/HTTP"
    ln -s "$BINARY" "$TMP/board/varnok"
    printf 'reserved\r\nNEWS.BBS\r\nCrash Board\r\n0\r\n9999\r\n' >"$TMP/board/VARNOK.CFG"
    cp "$TMP/old.bbs" "$TMP/board/NEWS.BBS"
    printf 'News that must not be lost\r\n' >"$TMP/board/DISP/IMPORT.\$\$\$"
}

make_old_newsletter
new_board
(cd "$TMP/board" && ./varnok /I </dev/null >/dev/null) || fail "the uninterrupted run failed"
mv "$TMP/board/NEWS.BBS" "$TMP/new.bbs"
cmp -s "$TMP/old.bbs" "$TMP/new.bbs" && fail "the run did not change the newsletter"

old=0 new=0
for attempt in $(seq "$ATTEMPTS"); do
    new_board
    (cd "$TMP/board" && exec ./varnok /I </dev/null >/dev/null) &
    pid=$!
    # Wait for the assembly to begin (the work file appears), then let it
    # run a little longer each attempt, so the kills fall all over the
    # writing of the work file, the copy, the sync and the rename.
    for _ in $(seq 4000); do
        [ -e "$TMP/board/NEWS.\$\$\$" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.001
    done
    sleep "$(awk -v a="$attempt" -v n="$ATTEMPTS" 'BEGIN { printf "%.3f", 0.6 * (a - 1) / n }')"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if cmp -s "$TMP/board/NEWS.BBS" "$TMP/old.bbs"; then
        old=$((old + 1))
    elif cmp -s "$TMP/board/NEWS.BBS" "$TMP/new.bbs"; then
        new=$((new + 1))
    else
        cp "$TMP/board/NEWS.BBS" "$TMP/broken.bbs" 2>/dev/null
        fail "attempt $attempt: the newsletter is neither the old nor the new one ($(stat -c %s "$TMP/board/NEWS.BBS" 2>/dev/null || echo missing) bytes)"
    fi
done
echo "PASS: $ATTEMPTS kills during the replacement of a $MEGABYTES MB newsletter: $old left the old one, $new the new one"
[ "$old" -gt 0 ] && [ "$new" -gt 0 ] || echo "note: every kill fell on the same side of the rename"
