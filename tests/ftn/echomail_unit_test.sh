#!/usr/bin/env bash
# The systemd service's echomail line, run as systemd runs it (its "$$"
# given to the shell as "$", %f the board): off without ECHOMAIL_AREA,
# a packet in ECHOMAIL_DIR (or the outbound packet for ECHOMAIL_UPLINK)
# with it, and a failure, never a made-up address, when the address is
# missing.
#   echomail_unit_test.sh <path-to-varnok> <build-dir>
set -u
varnok=$(realpath "${1:?usage: $0 <path-to-varnok> <build-dir>}")
unit=$(dirname "$(realpath "$0")")/../../packaging/varnoke-import@.service
T=$(mktemp -d /tmp/varnoke-unit-XXXXXX)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

line=$(grep -F 'ECHOMAIL_AREA" || exit 0' "$unit") || fail "no echomail line in $unit"
line=${line#ExecStartPost=/bin/sh -c \'}
script=${line%\' %f}
[ "$script" != "$line" ] || fail "the echomail line is not /bin/sh -c '...' %f: $line"
script=${script//\$\$/\$}

board=$T/board
mkdir -p "$board/DISP" "$board/HTTP" "$T/inbound" "$T/outbound"
ln -s "$varnok" "$board/varnok"
ln -s "$(dirname "$varnok")/varnok-view" "$board/varnok-view"
printf 'reserved\r\nNEWS.BBS\r\nUnit Board\r\n0\r\n5\r\n' >"$board/VARNOK.CFG"
printf 'News for the unit.\n' >"$board/DISP/IMPORT.\$\$\$"
(cd "$board" && ./varnok /I </dev/null >/dev/null 2>&1) || fail "varnok /I"
run() { env -i PATH="$PATH" NEWSLETTER="$board/NEWS.BBS" "$@" /bin/sh -c "$script" "$board"; }

run >"$T/out" 2>&1 || fail "without ECHOMAIL_AREA the line fails: $(cat "$T/out")"
[ -s "$T/out" ] && fail "without ECHOMAIL_AREA the line said: $(cat "$T/out")"
[ -e "$board/ECHOPOST.IDS" ] && fail "without ECHOMAIL_AREA the line posted"
run ECHOMAIL_AREA=NEWS >"$T/out" 2>&1 && fail "an area without an address posted: $(cat "$T/out")"
compgen -G "$T/inbound/*" >/dev/null && fail "an area without an address left a packet"
run ECHOMAIL_AREA=NEWS ECHOMAIL_FROM=2:280/464 ECHOMAIL_DIR="$T/inbound" >"$T/out" 2>&1 || fail "posting: $(cat "$T/out")"
[ "$(compgen -G "$T/inbound/*.pkt" | wc -l)" = 1 ] || fail "not one packet in the inbound: $(ls "$T/inbound")"
run ECHOMAIL_AREA=OTHER ECHOMAIL_FROM=2:280/464 ECHOMAIL_DIR="$T/outbound" ECHOMAIL_UPLINK=2:280/465 >"$T/out" 2>&1 ||
    fail "posting to the outbound: $(cat "$T/out")"
[ -f "$T/outbound/011801d1.out" ] || fail "no packet for the uplink: $(ls "$T/outbound")"
echo "PASS: the service's echomail line is off without an area, fails without an address, posts with both"
