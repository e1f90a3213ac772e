#!/usr/bin/env bash
# The built viewer's exports as their readers meet them: the ANSI export
# drawn by ansilove and by a terminal with one row for each row of the
# screen, its SAUCE record field by field; --page; FILE and OUT as a shared
# board has them (the display file itself under another name, pipes, open
# descriptors, >>log, links of other accounts made through setpriv with
# numeric ids, FIFOs and devices that must never be waited on); and the
# bounded read of the VARNOK.CFG beside FILE. Pictures are read with
# Debian's python3 and its python3-pil.
source "$(dirname "$0")/lib.sh"
VIEWER=$(dirname "$VK_BINARY")/varnok-view
OTHER_UID=4242   # an account no one has: the second user of the board

# A newsletter of two import runs, the newest page dated Jan  5 2024, and
# a last page with a row of exactly 80 columns.
vk_two_page_board() {
    local board
    board=$(vk_new_board)
    for news in 'Older news' 'Newest news'; do
        printf '%s\r\n' "$news" >"$board/DISP/IMPORT.\$\$\$"
        (cd "$board" && VARNOKE_SOUND=off ./varnok /I </dev/null >/dev/null) || vk_fail "import run failed"
    done
    python3 - "$board/NEWS.BBS" <<'PY'
import re, sys
path = sys.argv[1]
data = open(path, "rb").read()
data = re.sub(rb"[A-Z][a-z][a-z] [ 0-9][0-9] [0-9]{4}", b"Jan  5 2024", data, count=1)
data += b"@07@" + b"8" * 80 + b"\r\nafter the wide row\r\n@N@@PAUSE@ \r\n"
open(path, "wb").write(data)
PY
    echo "$board"
}

# The SAUCE record of FILE as "field=value" lines (nothing when it has none).
sauce_fields() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
if len(data) < 129 or data[-128:-121] != b"SAUCE00":
    sys.exit(0)
r = data[-128:]
size, = struct.unpack("<I", r[90:94])
w, h = struct.unpack("<HH", r[96:100])
print("title=" + r[7:42].decode("cp437").rstrip())
print("date=" + r[82:90].decode())
print("size_ok=%d" % (size == len(data) - 129 and data[-129] == 0x1A))
print("types=%d,%d" % (r[94], r[95]))
print("width=%d" % w)
print("rows=%d" % h)
print("ice=%d" % (r[105] & 1))
print("font=" + r[106:128].rstrip(b"\0").decode())
PY
}

test_ansi_rows_in_ansilove_and_a_terminal() {
    local board rows png height
    board=$(vk_two_page_board)
    "$VIEWER" --ansi "$board/news.ans" "$board/NEWS.BBS" || vk_fail "--ansi failed"
    rows=$(sauce_fields "$board/news.ans" | sed -n 's/^rows=//p')
    [ -n "$rows" ] && [ "$rows" -gt 20 ] || vk_fail "no row count in the SAUCE record: '$rows'"
    # ansilove draws 16 pixels a row: one row of the picture for each row of
    # the screen, the 80-column one too.
    png="$VK_TMP/news.png"
    ansilove -q -o "$png" "$board/news.ans" >/dev/null 2>&1 || vk_fail "ansilove could not draw the export"
    height=$(/usr/bin/python3 -c 'import sys; from PIL import Image; print(Image.open(sys.argv[1]).size[1])' "$png")
    [ "$height" = $((rows * 16)) ] || vk_fail "ansilove drew $((height / 16)) rows for $rows rows"
    # An 80-column terminal: the row after the wide one follows it directly.
    vk_open_window ansi "$board" 80 25
    # The export as the terminal's UTF-8, the SAUCE record left out.
    /usr/bin/python3 -c 'import sys; d = open(sys.argv[1], "rb").read()[:-129]; sys.stdout.buffer.write(d.decode("cp437").encode())' \
        "$board/news.ans" >"$board/news.txt"
    vk_run "clear; cat news.txt"
    vk_wait_for "after the wide row" || vk_fail "the end of the export is not on the terminal"
    vk_screen | grep -A1 -E '^8{80}$' | tail -n 1 | grep -qF "after the wide row" ||
        vk_fail "the 80-column row did not stay one row on the terminal"
    # The UTF-8 export, for terminals, ends that row with CR LF: one row too.
    "$VIEWER" --utf8 --ansi "$board/news.utf8" "$board/NEWS.BBS" || vk_fail "--utf8 --ansi failed"
    vk_run "clear; cat news.utf8; echo UTF8-SHOWN"
    vk_wait_for "UTF8-SHOWN" || vk_fail "the end of the UTF-8 export is not on the terminal"
    vk_screen | grep -A1 -E '^8{80}$' | tail -n 1 | grep -qF "after the wide row" ||
        vk_fail "the 80-column row of the UTF-8 export did not stay one row on the terminal"
    vk_pass "ansi: ansilove and an 80-column terminal show one row for each row of the screen"
}

test_sauce_fields_and_options() {
    local board fields
    board=$(vk_two_page_board)
    "$VIEWER" --ansi "$board/a.ans" "$board/NEWS.BBS" || vk_fail "--ansi failed"
    fields=$(sauce_fields "$board/a.ans")
    for want in "title=Test Board" "date=20240105" "size_ok=1" "types=1,1" "width=80" "ice=0" "font=IBM VGA"; do
        grep -qxF "$want" <<<"$fields" || vk_fail "SAUCE: want $want, have: $fields"
    done
    "$VIEWER" --ice --board "A board whose name is longer than thirty-five" --ansi "$board/b.ans" "$board/NEWS.BBS"
    fields=$(sauce_fields "$board/b.ans")
    grep -qxF "title=A board whose name is longer than t" <<<"$fields" || vk_fail "title not cut at 35: $fields"
    grep -qxF "ice=1" <<<"$fields" || vk_fail "--ice did not set the iCE flag"
    "$VIEWER" --no-sauce --ansi "$board/c.ans" "$board/NEWS.BBS"
    "$VIEWER" --utf8 --ansi "$board/d.ans" "$board/NEWS.BBS"
    [ -z "$(sauce_fields "$board/c.ans")" ] || vk_fail "--no-sauce wrote a SAUCE record"
    [ -z "$(sauce_fields "$board/d.ans")" ] || vk_fail "--utf8 wrote a SAUCE record"
    "$VIEWER" --utf8 --sauce --ansi "$board/e.ans" "$board/NEWS.BBS"
    grep -qxF "width=80" <<<"$(sauce_fields "$board/e.ans")" || vk_fail "--utf8 --sauce wrote no SAUCE record"
    # A page without the program's title line: today's date.
    printf 'plain\r\n' >"$board/P.BBS"
    "$VIEWER" --ansi "$board/p.ans" "$board/P.BBS"
    grep -qxF "date=$(date +%Y%m%d)" <<<"$(sauce_fields "$board/p.ans")" || vk_fail "no title line: not today's date"
    # iCE on a terminal: bright backgrounds as 100-107 instead of blink.
    printf '@CF@bright red background\r\n' >"$board/I.BBS"
    "$VIEWER" --ice --ansi - "$board/I.BBS" | grep -q $'\e\\[0;5;1;37;41m' || vk_fail "--ice dropped SGR 5 from CP437"
    "$VIEWER" --utf8 --ice --ansi - "$board/I.BBS" | grep -q $'\e\\[0;97;101m' ||
        vk_fail "--utf8 --ice did not write a bright background"
    "$VIEWER" --utf8 --ansi - "$board/I.BBS" | grep -q $'\e\\[0;5;97;41m' || vk_fail "--utf8 without --ice: not blink"
    vk_pass "SAUCE: title, date, size, width, rows, font, iCE; --no-sauce, --utf8, --sauce, --ice"
}

test_page_option() {
    local board out code err
    board=$(vk_two_page_board)
    "$VIEWER" --page 1 --utf8 --ansi - "$board/NEWS.BBS" | grep -qF "Newest news" || vk_fail "--page 1 is not the newest"
    out=$("$VIEWER" --page 1 --html - "$board/NEWS.BBS")
    grep -qF "Older news" <<<"$out" && vk_fail "--page 1 has the older page too"
    "$VIEWER" --page 2 --html - "$board/NEWS.BBS" | grep -qF "Older news" || vk_fail "--page 2 is not the older page"
    echo keep >"$board/out.html"
    err=$("$VIEWER" --page 9 --html "$board/out.html" "$board/NEWS.BBS" 2>&1)
    code=$?
    [ "$code" = 1 ] || vk_fail "--page beyond the last: exit $code, want 1"
    grep -qF "no page 9" <<<"$err" || vk_fail "--page beyond the last said: $err"
    [ "$(cat "$board/out.html")" = keep ] || vk_fail "--page beyond the last touched OUT"
    vk_pass "--page: 1 the newest, each page alone, beyond the last exit 1 with OUT untouched"
}

test_out_never_the_input_and_written_through() {
    local board err
    board=$(vk_two_page_board)
    cp "$board/NEWS.BBS" "$VK_TMP/original"
    ln -s NEWS.BBS "$board/LINK.BBS"
    ln "$board/NEWS.BBS" "$board/HARD.BBS"
    for out in NEWS.BBS ./NEWS.BBS LINK.BBS HARD.BBS /dev/stdout -; do
        err=$(cd "$board" && "$VIEWER" --html "$out" NEWS.BBS 2>&1 >>NEWS.BBS)
        [ $? = 1 ] || vk_fail "OUT $out onto the input did not exit 1"
        grep -qF "display file itself" <<<"$err" || vk_fail "OUT $out onto the input said: $err"
    done
    cmp -s "$board/NEWS.BBS" "$VK_TMP/original" || vk_fail "the display file was changed"
    # >>log appends through /dev/stdout, /dev/fd/N and "-".
    echo "earlier line" >"$board/log"
    "$VIEWER" --html /dev/stdout "$board/NEWS.BBS" >>"$board/log" || vk_fail "/dev/stdout >>log failed"
    "$VIEWER" --html - "$board/NEWS.BBS" >>"$board/log" || vk_fail "- >>log failed"
    "$VIEWER" --html /dev/fd/7 "$board/NEWS.BBS" 7>>"$board/log" || vk_fail "/dev/fd/7 failed"
    [ "$(head -n 1 "$board/log")" = "earlier line" ] || vk_fail ">>log lost its earlier lines"
    [ "$(grep -c '</html>' "$board/log")" = 3 ] || vk_fail "not all three exports were appended"
    # A pipe and a FIFO with a reader are written through; a FIFO without
    # one, a directory and a block device are refused at once.
    "$VIEWER" --html /dev/stdout "$board/NEWS.BBS" | grep -qF "Newest news" || vk_fail "a pipe was not written"
    mkfifo "$board/fifo"
    (timeout 10 cat "$board/fifo" >"$VK_TMP/from-fifo") &
    sleep 0.2
    timeout 10 "$VIEWER" --html "$board/fifo" "$board/NEWS.BBS" || vk_fail "a FIFO with a reader was not written"
    wait
    grep -qF "Newest news" "$VK_TMP/from-fifo" || vk_fail "the FIFO's reader got no export"
    [ -p "$board/fifo" ] || vk_fail "the FIFO was replaced"
    for out in "$board/fifo" "$board/DISP" /dev/vda /dev/sda /dev/loop0; do
        [ "$out" = "$board/fifo" ] || [ -e "$out" ] || continue
        err=$(timeout 10 "$VIEWER" --html "$out" "$board/NEWS.BBS" 2>&1)
        [ $? = 1 ] || vk_fail "OUT $out: not refused with exit 1 ($err)"
    done
    vk_pass "OUT: never the input however named, >>log appends, pipes written through, others refused"
}

test_links_of_other_accounts() {
    local shared err
    shared=$(mktemp -d "$VK_TMP/shared-XXXXXX")
    chmod 1777 "$shared"
    board=$(vk_two_page_board)
    echo "root's secret" >"$VK_TMP/secret"
    chmod 600 "$VK_TMP/secret"
    chmod 755 "$VK_TMP"
    # The other account plants a link in the shared sticky directory.
    setpriv --reuid="$OTHER_UID" --regid="$OTHER_UID" --clear-groups ln -s "$VK_TMP/secret" "$shared/news.html" ||
        vk_fail "setpriv could not plant the link"
    err=$("$VIEWER" --html "$shared/news.html" "$board/NEWS.BBS" 2>&1)
    [ $? = 1 ] || vk_fail "a link of another account was followed"
    grep -qF "symbolic link of another account (uid $OTHER_UID)" <<<"$err" || vk_fail "the refusal said: $err"
    [ "$(cat "$VK_TMP/secret")" = "root's secret" ] || vk_fail "the link's target was written"
    [ -L "$shared/news.html" ] || vk_fail "the link itself was not left as it was"
    # A link of the running user, or of the directory's owner, is followed.
    ln -s "$VK_TMP/mine.html" "$shared/mine.html"
    "$VIEWER" --html "$shared/mine.html" "$board/NEWS.BBS" || vk_fail "the user's own link was refused"
    grep -qF "Newest news" "$VK_TMP/mine.html" || vk_fail "the user's own link's target has no export"
    local theirs
    theirs=$(mktemp -d "$VK_TMP/theirs-XXXXXX")
    chown "$OTHER_UID:$OTHER_UID" "$theirs"
    setpriv --reuid="$OTHER_UID" --regid="$OTHER_UID" --clear-groups ln -s out.html "$theirs/link.html"
    "$VIEWER" --html "$theirs/link.html" "$board/NEWS.BBS" || vk_fail "the directory owner's link was refused"
    [ -f "$theirs/out.html" ] && [ -L "$theirs/link.html" ] || vk_fail "the directory owner's link was not followed"
    # The same run as the other account itself: its own link is followed.
    chmod 755 "$board"
    setpriv --reuid="$OTHER_UID" --regid="$OTHER_UID" --clear-groups "$VIEWER" --html "$theirs/link.html" \
        "$board/NEWS.BBS" || vk_fail "the other account's own link was refused to it"
    vk_pass "OUT links: another account's refused and left alone; the user's and the directory owner's followed"
}

test_replaced_out_keeps_what_it_had() {
    local board out
    board=$(vk_two_page_board)
    out=$board/kept.html
    echo old >"$out"
    chown "$OTHER_UID:$OTHER_UID" "$out"
    chmod 640 "$out"
    setfacl -m "u:$OTHER_UID:rw" "$out" || vk_fail "setfacl failed"
    setfattr -n user.origin -v board "$out" || vk_fail "setfattr failed"
    local acl_before
    acl_before=$(getfacl -c "$out" 2>/dev/null)
    "$VIEWER" --html "$out" "$board/NEWS.BBS" || vk_fail "the export over a kept file failed"
    grep -qF "Newest news" "$out" || vk_fail "OUT was not replaced"
    [ "$(stat -c '%u:%g %a' "$out")" = "$OTHER_UID:$OTHER_UID 660" ] ||
        vk_fail "owner or mode not kept: $(stat -c '%u:%g %a' "$out")"
    [ "$(getfacl -c "$out" 2>/dev/null)" = "$acl_before" ] || vk_fail "the access control list was not kept"
    [ "$(getfattr --only-values -n user.origin "$out" 2>/dev/null)" = board ] || vk_fail "the extended attribute was lost"
    [ -z "$(find "$board" -name '.kept.html.*')" ] || vk_fail "a temporary file was left"
    vk_pass "OUT replaced whole keeps its owner, mode, access control list and extended attributes"
}

test_file_and_its_config() {
    local board err start
    board=$(vk_two_page_board)
    mkfifo "$board/FIFO.BBS"
    for file in "$board/DISP" "$board/FIFO.BBS" /dev/zero; do
        err=$(timeout 10 "$VIEWER" --html - "$file" 2>&1 >/dev/null)
        [ $? = 1 ] || vk_fail "FILE $file: not refused with exit 1"
        grep -qF "will not read" <<<"$err" || vk_fail "FILE $file said: $err"
    done
    # "-": standard input, streaming, the board name only from --board.
    cat "$board/NEWS.BBS" | "$VIEWER" --html - - >"$VK_TMP/stdin.html" || vk_fail "FILE - failed"
    grep -qF "<title>standard input</title>" "$VK_TMP/stdin.html" || vk_fail "FILE -: the title is not standard input"
    grep -qF "@SYSTEM.BBSNAME@" "$VK_TMP/stdin.html" || vk_fail "FILE -: a board name came from somewhere"
    cat "$board/NEWS.BBS" | "$VIEWER" --board "Piped Board" --utf8 --ansi - - | grep -qF "Piped Board" ||
        vk_fail "FILE -: --board was not used"
    err=$("$VIEWER" - 2>&1)
    [ $? = 2 ] || vk_fail "viewing standard input: not a usage error"
    # VARNOK.CFG that is no regular file, or whose line 2 is too long: the
    # export goes on without the name, and says so.
    for kind in fifo zero long; do
        rm -f "$board/VARNOK.CFG"
        case $kind in
            fifo) mkfifo "$board/VARNOK.CFG" ;;
            zero) ln -s /dev/zero "$board/VARNOK.CFG" ;;
            long) printf 'reserved\r\n%s\r\nLong Board\r\n' "$(head -c 5000 /dev/zero | tr '\0' p)" >"$board/VARNOK.CFG" ;;
        esac
        start=$SECONDS
        err=$(timeout 10 "$VIEWER" --utf8 --ansi "$VK_TMP/cfg.ans" "$board/NEWS.BBS" 2>&1)
        [ $? = 0 ] || vk_fail "VARNOK.CFG $kind: the export did not go on ($err)"
        grep -qF "going on without the board name" <<<"$err" || vk_fail "VARNOK.CFG $kind said: $err"
        grep -qF "@SYSTEM.BBSNAME@" "$VK_TMP/cfg.ans" || vk_fail "VARNOK.CFG $kind: a name was used"
    done
    vk_pass "FILE: directory, FIFO, device refused; - streams with --board; VARNOK.CFG bounded and never waited on"
}

test_long_pages_from_a_file_and_from_standard_input() {
    local file=$VK_TMP/long.bbs format
    # Pages longer than the rows the export holds in memory, one with a
    # "@CLS@" after 3000 of its rows: they go on in a temporary file, from a
    # file as from standard input; the same rows come out either way, those
    # before the "@CLS@" in neither.
    /usr/bin/python3 - "$file" <<'PY'
import random, sys
random.seed(5)
rows = [b"@%X%X@row %d " % (random.randrange(16), random.randrange(16), i) + b"x" * random.randrange(120)
        for i in range(5000)]
data = (b"first page\r\n@N@@PAUSE@\r\n" + b"\r\n".join(rows[:3000]) + b"@CLS@\r\n" + b"\r\n".join(rows[3000:]) +
        b"\r\n@N@@PAUSE@ \r\n" + b"\r\n".join(rows[:2500]) + b"\r\nlast\r\n")
open(sys.argv[1], "wb").write(data)
PY
    for format in --no-sauce "--utf8"; do
        "$VIEWER" $format --ansi "$VK_TMP/from-file" "$file" || vk_fail "$format from a file failed"
        "$VIEWER" $format --ansi "$VK_TMP/from-stdin" - <"$file" || vk_fail "$format from standard input failed"
        cmp -s "$VK_TMP/from-file" "$VK_TMP/from-stdin" || vk_fail "$format: a file and standard input differ"
    done
    # The feed's ids too.
    "$VIEWER" --url urn:x --atom "$VK_TMP/feed-file" "$file" || vk_fail "--atom from a file failed"
    "$VIEWER" --url urn:x --atom "$VK_TMP/feed-stdin" - <"$file" || vk_fail "--atom from standard input failed"
    [ "$(grep -c '<id>urn:uuid:' "$VK_TMP/feed-file")" = 3 ] || vk_fail "not an id for each of the 3 pages"
    diff <(grep '<id>' "$VK_TMP/feed-file") <(grep '<id>' "$VK_TMP/feed-stdin") >/dev/null ||
        vk_fail "--atom: the ids from a file and from standard input differ"
    grep -c "row " "$VK_TMP/from-file" | grep -qx 4500 || vk_fail "not the 4500 rows after the @CLS@ and of the last page"
    # Rows 2500 to 2999 are only before the "@CLS@".
    grep -q "row 2999 " "$VK_TMP/from-file" && vk_fail "the rows before the @CLS@ were exported"
    vk_pass "long pages: the same rows and feed ids from a file and from standard input, none before a @CLS@"
}

# --check writes its findings as it finds them, block after block: a file
# with many findings gives every one of them, in order, whole lines, and
# exit code 1, to a file and through a pipe, read from the file or from
# standard input; findings that cannot be written (a full disk) are said.
test_check_findings_stream_out() {
    local file="$VK_TMP/many.bbs"
    /usr/bin/python3 - "$file" <<'PY'
import sys
open(sys.argv[1], "wb").write(b"".join(b"line %d @ZZ%d@\r\n@N@@PAUSE@\r\n" % (i, i) for i in range(30000)))
PY
    local status=0
    "$VIEWER" --check "$file" >"$VK_TMP/findings" || status=$?
    [ "$status" = 1 ] || vk_fail "--check with findings ended with $status, not 1"
    [ "$(wc -l <"$VK_TMP/findings")" = 30000 ] || vk_fail "not one finding for each of the 30000 codes"
    head -n 1 "$VK_TMP/findings" | grep -qxF "$file:1:8: unknown display code @ZZ0@" ||
        vk_fail "first finding: $(head -n 1 "$VK_TMP/findings")"
    tail -n 1 "$VK_TMP/findings" | grep -qxF "$file:59999:12: unknown display code @ZZ29999@" ||
        vk_fail "last finding: $(tail -n 1 "$VK_TMP/findings")"
    "$VIEWER" --check "$file" | cmp -s - "$VK_TMP/findings" || vk_fail "--check through a pipe differs"
    cat "$file" | "$VIEWER" --check - | sed "s|^-:|$file:|" | cmp -s - "$VK_TMP/findings" ||
        vk_fail "--check of standard input differs"
    status=0
    "$VIEWER" --check "$file" >/dev/full 2>"$VK_TMP/full.err" || status=$?
    [ "$status" = 3 ] || vk_fail "--check to a full disk ended with $status, not 3 (1 is findings written)"
    grep -qF "cannot write standard output" "$VK_TMP/full.err" || vk_fail "a full disk not said: $(cat "$VK_TMP/full.err")"
    vk_pass "--check: every finding of a big file, in order, to a file, through a pipe and from standard input; a full disk said"
}

test_ansi_rows_in_ansilove_and_a_terminal
test_check_findings_stream_out
test_long_pages_from_a_file_and_from_standard_input
test_sauce_fields_and_options
test_page_option
test_out_never_the_input_and_written_through
test_links_of_other_accounts
test_replaced_out_keeps_what_it_had
test_file_and_its_config
