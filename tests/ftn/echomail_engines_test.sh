#!/usr/bin/env bash
# Echomail through the network's own engines, on loopback and in scratch
# directories: board A publishes a page and puts it into its outbound for
# node B (varnok-view --echomail --bso); binkd on A and on B carry it over
# binkp; crashmail tosses it into a JAM area at B; jamnntpd serves the area
# and the message is read back over NNTP. A second post of the same page
# adds nothing, a new page one message. Then the other way: crashwrite's
# messages in three character sets (and one of another area) go in through
# varnok-post --from-echomail once, a cut packet is refused with its
# offset, and the next run of varnok publishes them.
#   echomail_engines_test.sh <path-to-varnok> <build-dir>
set -u
varnok=$(realpath "${1:?usage: $0 <path-to-varnok> <build-dir>}")
bin=$(dirname "$varnok")
view=$bin/varnok-view
post=$bin/varnok-post
tools=(python3 "$(dirname "$(realpath "$0")")/ftn_tools.py")
export PATH="$PATH:/usr/sbin:/sbin"
for tool in binkd crashmail crashwrite jamnntpd python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (tools/setup-deps.sh installs binkd, crashmail and jamnntpd)"
        exit 77
    fi
done

T=$(mktemp -d /tmp/varnoke-ftn-XXXXXX)
started=()
failed=0
cleanup() {
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    if [ "$failed" = 0 ]; then rm -rf "$T"; else echo "logs kept in $T" >&2; fi
}
trap cleanup EXIT
fail() {
    failed=1
    echo "FAIL: $*" >&2
    exit 1
}
pass() { echo "PASS: $*"; }
# Waits, up to `seconds`, for a file matching the glob.
wait_for_file() {
    local glob=$1 seconds=$2 deadline=$((SECONDS + $2))
    while [ $SECONDS -le $deadline ]; do
        compgen -G "$glob" >/dev/null && return 0
        sleep 0.05
    done
    fail "no $glob after $seconds s"
}

A=2:280/464 B=2:280/465
board=$T/board
mkdir -p "$board/DISP" "$board/HTTP"
ln -s "$varnok" "$board/varnok"
printf 'reserved\r\nNEWS.BBS\r\nTest Board\r\n0\r\n5\r\n' >"$board/VARNOK.CFG"
publish() {
    printf '%s\n' "$@" >"$board/DISP/IMPORT.\$\$\$"
    (cd "$board" && ./varnok /I </dev/null >/dev/null 2>"$T/run.err") || fail "varnok /I: $(cat "$T/run.err")"
}

# --- The two nodes ---
port_a=$("${tools[@]}" free-port) port_b=$("${tools[@]}" free-port)
for node in A B; do
    mkdir -p "$T/$node/outb" "$T/$node/inb" "$T/$node/tmp" "$T/$node/msg"
    if [ $node = A ]; then me=$A other=$B my_port=$port_a other_port=$port_b; else me=$B other=$A my_port=$port_b other_port=$port_a; fi
    cat >"$T/$node/binkd.cfg" <<CFG
domain fidonet $T/$node/outb 2
address $me@fidonet
sysname "Node $node"
location "loopback"
sysop "Sysop $node"
nodeinfo 115200,TCP,BINKP
iport $my_port
listen 127.0.0.1
timeout 10s
connect-timeout 5s
log $T/$node/binkd.log
loglevel 4
conlog 0
inbound $T/$node/inb
inbound-nonsecure $T/$node/inb
temp-inbound $T/$node/tmp
pid-file $T/$node/binkd.pid
node $other@fidonet 127.0.0.1:$other_port session-password
CFG
done
cat >"$T/B/crashmail.prefs" <<CFG
SYSOP "Sysop B"
LOGFILE "$T/B/crashmail.log"
LOGLEVEL 3
DUPEFILE "$T/B/dupes" 200
DUPEMODE BAD
INBOUND "$T/B/inb"
OUTBOUND "$T/B/outb"
TEMPDIR "$T/B/tmp"
CREATEPKTDIR "$T/B/tmp"
PACKETDIR "$T/B/tmp"
STATSFILE "$T/B/crashmail.stats"
DEFAULTZONE 2
AKA $B
NODE $A "" "" AUTOADD
AREA "BAD" $B JAM "$T/B/msg/BAD"
AREA "NEWS" $B JAM "$T/B/msg/NEWS"
EXPORT $A
CFG
mkdir -p "$T/B/served"
printf 'NEWS A %s %s\n' "$B" "$T/B/served/NEWS" >"$T/B/nntp.groups"
printf '127.0.0.1 AX A\n' >"$T/B/nntp.allow"
: >"$T/B/nntp.users"
printf '%s\n' 'chsdir /usr/share/jamnntpd/unicode/xlat' 'read CP437 utf-8 437_utf.chs' 'defaultread CP437' \
    'post iso-8859-1 LATIN-1' 'defaultpost iso-8859-1' >"$T/B/nntp.xlat"

timeout 100 binkd -s "$T/B/binkd.cfg" >"$T/B/binkd.out" 2>&1 &
started+=($!)
"${tools[@]}" wait-port "$port_b" 10 || fail "binkd at B does not listen"

# Carries A's outbound to B, tosses it there and serves B's area (a copy
# with the index as jamnntpd reads it) on a port of its own.
nntp_port=""
carry_and_toss() {
    timeout 20 binkd -p -P "$B" "$T/A/binkd.cfg" >"$T/A/binkd.out" 2>&1 || fail "binkd at A: $(tail -3 "$T/A/binkd.log")"
    wait_for_file "$T/B/inb/*.pkt" 10
    crashmail SETTINGS "$T/B/crashmail.prefs" TOSS >"$T/B/crashmail.out" 2>&1 || fail "crashmail at B: $(cat "$T/B/crashmail.out")"
    compgen -G "$T/B/inb/*.pkt" >/dev/null && fail "crashmail left a packet in B's inbound"
    cp "$T/B/msg/NEWS.jhr" "$T/B/msg/NEWS.jdt" "$T/B/msg/NEWS.jlr" "$T/B/served/"
    "${tools[@]}" widen-index "$T/B/msg/NEWS.jdx" "$T/B/served/NEWS.jdx"
    if [ -z "$nntp_port" ]; then
        nntp_port=$("${tools[@]}" free-port)
        timeout 100 jamnntpd -p "$nntp_port" -g "$T/B/nntp.groups" -a "$T/B/nntp.allow" -u "$T/B/nntp.users" \
            -x "$T/B/nntp.xlat" -l "$T/B/jamnntpd.log" -noecholog >"$T/B/jamnntpd.out" 2>&1 &
        started+=($!)
        "${tools[@]}" wait-port "$nntp_port" 10 || fail "jamnntpd does not listen: $(cat "$T/B/jamnntpd.out")"
    fi
}

echomail=("$view" --echomail "$T/A/outb" "$board/NEWS.BBS" --area NEWS --from "$A" --bso --uplink "$B"
          --subject "News for callers" --origin "Test Board, on loopback")

# --- Out: a page through binkp, crashmail and jamnntpd ---
publish "The file area has new doors, and the caf"$'\xc3\xa9'" opens at nine." "" \
        "Call in tonight: the sysop is on line two." \
        "A long line of news that is wider than a message line is, so that the page breaks it where the frame does in the newsletter."
"$view" --text "$T/page1.txt" --page 1 "$board/NEWS.BBS" || fail "--text export"
"${tools[@]}" page-text "$T/page1.txt" >"$T/expected1.txt"
"${echomail[@]}" >"$T/post.out" 2>&1 || fail "varnok-view --echomail: $(cat "$T/post.out")"
[ -f "$T/A/outb/011801d1.out" ] || fail "no packet for $B in A's outbound: $(ls -R "$T/A/outb")"
carry_and_toss
"${tools[@]}" article "$nntp_port" NEWS 1 >"$T/article1.txt" || fail "reading article 1 over NNTP"
body_of() { sed '1,/^$/d' "$1"; }
for header in "Newsgroups: NEWS" "Subject: News for callers" "X-JAM-From: Test Board <$A>" \
              "X-JAM-FTSKLUDGE: CHRS: CP437 2" "X-JAM-To: All"; do
    grep -qxF "$header" "$T/article1.txt" || fail "article 1 has no \"$header\": $(cat "$T/article1.txt")"
done
grep -qE "^X-JAM-MSGID: $A [0-9a-f]{8}$" "$T/article1.txt" || fail "article 1's MSGID: $(grep MSGID "$T/article1.txt")"
{ cat "$T/expected1.txt"; echo "--- Varnoke $("$view" --version | cut -d' ' -f2)"; echo "  * Origin: Test Board, on loopback ($A)"; } >"$T/expected1.body"
body_of "$T/article1.txt" | diff "$T/expected1.body" - >"$T/diff1" || fail "article 1's text is not the page's: $(cat "$T/diff1")"
pass "a page reaches node B's JAM area over binkp and reads back over NNTP: area, subject, sender, origin, MSGID, CHRS, text"

# --- Out again: the same page is not posted twice, a new one once ---
"${echomail[@]}" >"$T/again.out" 2>&1 || fail "the second --echomail: $(cat "$T/again.out")"
grep -q "nothing new" "$T/again.out" || fail "the second --echomail said: $(cat "$T/again.out")"
compgen -G "$T/A/outb/*.out" >/dev/null && fail "the second --echomail left a packet: $(ls "$T/A/outb")"
publish "A second page of news."
"$view" --text "$T/page2.txt" --page 1 "$board/NEWS.BBS" || fail "--text export"
"${echomail[@]}" --pages 2 >"$T/new.out" 2>&1 || fail "--echomail of a new page: $(cat "$T/new.out")"
[ "$(grep -c -a 'AREA:NEWS' "$T/A/outb/011801d1.out")" = 1 ] || fail "the new page's packet holds other than one message"
carry_and_toss
[ "$("${tools[@]}" count "$nntp_port" NEWS)" = 2 ] || fail "B's area holds other than two messages"
"${tools[@]}" article "$nntp_port" NEWS 2 >"$T/article2.txt" || fail "reading article 2"
"${tools[@]}" page-text "$T/page2.txt" >"$T/expected2.txt"
body_of "$T/article2.txt" | head -n "$(wc -l <"$T/expected2.txt")" | diff "$T/expected2.txt" - >"$T/diff2" ||
    fail "article 2 is not the new page: $(cat "$T/diff2")"
pass "a second post of the same page adds nothing; a new page (of --pages 2) posts one message"

# --- In: crashwrite's messages posted into the board once ---
mkdir -p "$T/cw" "$T/in"
printf '\001CHRS: LATIN-1 2\nCaf\351 au lait for sysops.\n' >"$T/cw/latin1.txt"
printf '\001CHRS: UTF-8 4\nGr\303\274\303\237e aus K\303\266ln, @CLS@ and all.\n' >"$T/cw/utf8.txt"
printf '\001CHRS: CP437 2\n\253 price for the se\244or'"'"'s caf\202.\n' >"$T/cw/cp437.txt"
printf 'Not for this board.\n' >"$T/cw/other.txt"
# One directory for all four: crashwrite takes each serial (of the MSGID
# and the packet's name) from the packets already there.
write_message() {   # NAME SUBJECT AREA TEXT
    crashwrite DIR "$T/cw/pkt" FROMNAME "$1" FROMADDR "$B" AREA "$3" SUBJECT "$2" TEXT "$T/cw/$4" \
        ORIGIN "Node B" >"$T/cw/out" 2>&1 || fail "crashwrite: $(cat "$T/cw/out")"
}
for m in "Ana|Latin one|NEWS|latin1.txt" "Bo|UTF eight|NEWS|utf8.txt" "Cy|Code page|NEWS|cp437.txt" "Di|Elsewhere|OTHER|other.txt"; do
    IFS='|' read -r name subject area text <<<"$m"
    mkdir -p "$T/cw/pkt"
    write_message "$name" "$subject" "$area" "$text"
done
mapfile -t written < <(ls "$T/cw/pkt/"*.pkt)
[ "${#written[@]}" = 4 ] || fail "crashwrite wrote ${#written[@]} packets, not 4"
"${tools[@]}" join-packets "$T/in/news.pkt" "${written[@]}"
second=$(($(stat -c %s "${written[0]}") - 2))   # where the second message starts
head -c $((second + 30)) "$T/in/news.pkt" >"$T/in/cut.pkt"
"$post" --board "$board" --from-echomail "$T/in" --area NEWS >"$T/in.out" 2>&1
[ $? = 1 ] || fail "varnok-post with a cut packet: not exit 1: $(cat "$T/in.out")"
grep -q "cut.pkt: offset $second: truncated" "$T/in.out" || fail "the cut packet's line: $(cat "$T/in.out")"
cp "$board/DISP/IMPORT.\$\$\$" "$T/import.first"
"$post" --board "$board" --from-echomail "$T/in/news.pkt" --area NEWS >"$T/in2.out" 2>&1 || fail "the second post: $(cat "$T/in2.out")"
cmp -s "$board/DISP/IMPORT.\$\$\$" "$T/import.first" || fail "the second post from the echo changed the import file"
(cd "$board" && ./varnok /I </dev/null >/dev/null 2>"$T/run.err") || fail "varnok /I: $(cat "$T/run.err")"
"$view" --text "$T/page3.txt" --page 1 "$board/NEWS.BBS" || fail "--text export"
for line in "Latin one (from Ana)" "Café au lait for sysops." "UTF eight (from Bo)" \
            "Grüße aus Köln, (at)CLS@ and all." "Code page (from Cy)" "½ price for the señor's café."; do
    grep -qF "$line" "$T/page3.txt" || fail "the published page has no \"$line\": $(cat "$T/page3.txt")"
done
grep -qE "Elsewhere|Not for this board|Origin|SEEN-BY|CrashWrite" "$T/page3.txt" && fail "the page holds what is no news of NEWS: $(cat "$T/page3.txt")"
pass "crashwrite's messages in LATIN-1, UTF-8 and CP437 post once and publish; another area's do not; a cut packet is refused at its offset"
