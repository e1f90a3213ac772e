#!/usr/bin/env bash
# `cmake --install` into a board directory: the stripped programs, the help
# file, a VARNOK.CFG only where there is none, the samples and man pages;
# the installed program runs from there.
source "$(dirname "$0")/../tmux/lib.sh"

build=$(realpath "$VK_BUILD_DIR")
board=$VK_TMP/board
cmake --install "$build" --prefix "$board" >"$VK_TMP/install.log" 2>&1 || vk_fail "cmake --install failed: $(cat "$VK_TMP/install.log")"
for f in varnok varnok-view varnok-post varnok-setup VARNOK.HLP VARNOK.CFG samples/VARNOK.CFG samples/VKSTART.HTM \
         samples/VKEND.HTM samples/varnoke-import@.service samples/varnoke-import@.timer samples/varnoke-import@.path \
         man/man1/varnok.1 man/man1/varnok-view.1 man/man1/varnok-post.1 man/man1/varnok-setup.1; do
    [ -f "$board/$f" ] || vk_fail "cmake --install did not put $f in the board"
done
[ -d "$board/DISP" ] && [ -d "$board/HTTP" ] || vk_fail "no DISP/ or HTTP/ in the board"
for p in varnok varnok-view varnok-post varnok-setup; do
    if readelf -S "$board/$p" | grep -q '\.debug_info'; then vk_fail "the installed $p is not stripped"; fi
done
"$board/varnok" --version | grep -q '^varnok [0-9]' || vk_fail "the installed varnok --version failed"
# The sysop's own configuration survives a second install.
printf 'mine\r\n' >"$board/VARNOK.CFG"
cmake --install "$build" --prefix "$board" >/dev/null 2>&1 || vk_fail "the second install failed"
[ "$(cat "$board/VARNOK.CFG")" = $'mine\r' ] || vk_fail "a second install overwrote VARNOK.CFG"
# A board install runs import mode as it is.
printf 'reserved\r\nNEWS.BBS\r\nInstalled Board\r\n0\r\n5\r\n' >"$board/VARNOK.CFG"
printf 'Installed board news\n' | "$board/varnok-post" || vk_fail "the installed varnok-post failed"
(cd "$board" && VARNOKE_SOUND=off ./varnok /I </dev/null >/dev/null) || vk_fail "/I in the installed board failed"
"$board/varnok-view" --utf8 --ansi "$VK_TMP/out.ans" "$board/NEWS.BBS" || vk_fail "the installed viewer failed"
grep -q "Installed Board Presents" "$VK_TMP/out.ans" || vk_fail "the viewer did not fill in the board name"
vk_pass "cmake --install fills a board with stripped programs, help, samples and man pages"
