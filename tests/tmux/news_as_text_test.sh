# News from anyone reaches callers and the web page as text, through the
# built programs with no terminal: a posted script shows as text on the web
# page and does not run in Chromium (skipped, saying so, without Chromium),
# news that spells the format's codes or holds control bytes keeps every
# page whole under a later page limit, and --help into a full disk fails
# with a line.
# Run: bash tests/tmux/news_as_text_test.sh <path-to-varnok> <build-dir>

set -u
BINARY=$(realpath "${1:?usage: $0 <path-to-varnok> <build-dir>}")
BUILD_DIR=$(realpath "${2:?usage: $0 <path-to-varnok> <build-dir>}")
POST=$BUILD_DIR/varnok-post
VIEW=$BUILD_DIR/varnok-view
source "$(dirname "$0")/scratch.sh"

# A board whose page limit is $1, its programs linked in.
new_board() {
    local board
    board=$(mktemp -d "$TMP/board-XXXXXX")
    mkdir -p "$board/DISP" "$board/HTTP"
    ln -s "$BINARY" "$board/varnok"
    ln -s "$POST" "$board/varnok-post"
    printf 'reserved\r\nNEWS.BBS\r\nText & <Tags> Board\r\n0\r\n%s\r\n' "$1" >"$board/VARNOK.CFG"
    echo "$board"
}

# Posts standard input on board $1, then publishes it with a run of /I.
post_and_run() {
    local board=$1
    (cd "$board" && ./varnok-post 2>>"$board/post.err") || fail "varnok-post failed: $(cat "$board/post.err")"
    (cd "$board" && VARNOKE_SOUND=off ./varnok /I </dev/null >"$board/run.out" 2>"$board/run.err") ||
        fail "the run failed ($?): $(cat "$board/run.out" "$board/run.err")"
}

# --help into a full disk.
for program in "$BINARY" "$POST"; do
    "$program" --help >/dev/full 2>"$TMP/help.err"
    code=$?
    [ "$code" = 1 ] || fail "$(basename "$program") --help >/dev/full: exit $code, expected 1"
    grep -q "cannot write standard output" "$TMP/help.err" ||
        fail "$(basename "$program") --help >/dev/full said: $(cat "$TMP/help.err")"
done
pass "--help into a full disk fails with a line"

# A posted script on the web page.
board=$(new_board 5)
printf '<script>document.title="INJECTED"</script> & Caf\xc3\xa9 \xf0\x9f\x98\x80\n' | post_and_run "$board"
grep -q "1 character of the post not in CP437" "$board/post.err" ||
    fail "the emoji was not counted on standard error: $(cat "$board/post.err")"
page=$board/HTTP/NEWSLTR.HTM
grep -qF '&lt;script&gt;document.title=&quot;INJECTED&quot;&lt;/script&gt; &amp; Caf&#233; ?' "$page" ||
    fail "the news is not escaped on the web page: $(grep -a -A2 '<STRONG>' "$page")"
grep -qF '<h1>Text &amp; &lt;Tags&gt; Board <I>Newsletter</I></h1>' "$page" || fail "the board name is not escaped"
if command -v chromium >/dev/null; then
    sandbox=""
    [ "$(id -u)" = 0 ] && sandbox=--no-sandbox
    chromium --headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update \
        --disable-sync --user-data-dir="$TMP/profile" $sandbox --dump-dom "file://$page" \
        >"$TMP/dom.html" 2>"$TMP/chromium.log" || fail "chromium failed: $(cat "$TMP/chromium.log")"
    grep -q '<title> Newsletter by Varnoke! </title>' "$TMP/dom.html" ||
        fail "the title is not the page's own: $(grep -o '<title>[^<]*</title>' "$TMP/dom.html")"
    grep -q '<script' "$TMP/dom.html" && fail "the news made a script element"
    grep -qF '&lt;script&gt;document.title="INJECTED"&lt;/script&gt; &amp; Café ?' "$TMP/dom.html" ||
        fail "the news text does not show: $(grep -A2 '<strong>' "$TMP/dom.html")"
    pass "Chromium shows the posted script as text and does not run it"
else
    echo "SKIP: chromium is not installed (VARNOKE_WITH_CHROMIUM=1 bash tools/setup-deps.sh): the web page is not shown in a browser"
fi

# News that spells the format's codes, and control bytes, under a later
# page limit: three runs with a limit of 2 keep all three pages whole.
board=$(new_board 2)
printf 'before\n@N@@PAUSE@\n@CLS@ @SYSTEM.BBSNAME@ @0F@N@@PAUSE@\n\033[2J\007\010\177\nafter\n' | post_and_run "$board"
echo "second" | post_and_run "$board"
echo "third" | post_and_run "$board"
news=$board/NEWS.BBS
pauses=$(grep -ac '@N@@PAUSE@' "$news")
[ "$pauses" = 3 ] || fail "$pauses lines hold the pause code, expected the 3 pages' own"
# What callers see: the text as it was posted, three pages.
"$VIEW" --text - "$news" | sed 's/[ \r]*$//' >"$TMP/seen.txt" || fail "the text export failed"
[ "$(grep -c 'Presents\.\.\.\.\.' "$TMP/seen.txt")" = 3 ] || fail "callers do not see three pages: $(cat "$TMP/seen.txt")"
for line in before @N@@PAUSE@ '@CLS@ @SYSTEM.BBSNAME@ N@@PAUSE@' '?[2J???' after; do
    grep -qxF "    $line" "$TMP/seen.txt" || fail "callers do not see the news line '$line': $(cat "$TMP/seen.txt")"
done
[ "$(tail -c 13 "$news")" = $'@N@@PAUSE@ \r' ] || fail "the newsletter does not end with a page's pause line"
LC_ALL=C grep -q $'[\x1b\x07\x08\x7f]' "$news" && fail "a control byte of the news reached the newsletter"
"$VIEW" --check "$news" >"$TMP/check.out" 2>&1 || fail "--check found something: $(cat "$TMP/check.out")"
pass "news spelling codes and control bytes keeps its pages whole, and --check finds nothing"
