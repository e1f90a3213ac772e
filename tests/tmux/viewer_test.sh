#!/usr/bin/env bash
# The built viewer on a real terminal: a newsletter of two runs shown page by
# page in its colours with the "more" prompt, the keys, and the shell's
# screen and modes given back on q; and the Linux options of both programs.
source "$(dirname "$0")/lib.sh"
VIEWER=$(dirname "$VK_BINARY")/varnok-view

test_viewer_pages_keys_and_terminal_back() {
    local board code
    board=$(vk_new_board)
    printf 'Older news\r\n' >"$board/DISP/IMPORT.\$\$\$"
    (cd "$board" && VARNOKE_SOUND=off ./varnok /I </dev/null >/dev/null) || vk_fail "first import run failed"
    printf 'Newest news\r\n' >"$board/DISP/IMPORT.\$\$\$"
    (cd "$board" && VARNOKE_SOUND=off ./varnok /I </dev/null >/dev/null) || vk_fail "second import run failed"
    vk_open_window view "$board"
    vk_run "echo BEFORE; $VIEWER NEWS.BBS; echo EXIT=\$?"
    vk_wait_for "-- More --" || vk_fail "no more prompt"
    vk_screen | grep -qF "Test Board Presents....." || vk_fail "the board name from VARNOK.CFG is not filled in"
    vk_screen | grep -qF "Newest news" || vk_fail "the newest page is not first"
    vk_screen | grep -qF "BEFORE" && vk_fail "the viewer did not take the whole screen"
    # The presents line of the newest page (scheme 1) is bright white: ANSI
    # bright white, or its nearest in the 256-colour palette.
    vk_screen_colours | grep "Presents" | grep -qE $'\e\\[[0-9;]*(97|1;37|37;1|38;5;231)[;m]' ||
        vk_fail "the presents line is not bright white"
    vk_keys NPage
    vk_wait_for "Older news" || vk_fail "PgDn did not show the next page"
    vk_wait_for "-- End --" || vk_fail "the last page's prompt does not say it is the end"
    vk_keys Home
    vk_wait_for "Newest news" || vk_fail "Home did not go back to the first page"
    vk_keys q
    code=$(vk_exit_code) || vk_fail "q did not end the viewer"
    [ "$code" = 0 ] || vk_fail "exit code $code, want 0"
    vk_screen | grep -qF BEFORE || vk_fail "the shell's screen did not come back"
    vk_tty_is_sane || vk_fail "the terminal was not given back in its modes"
    vk_pass "viewer: pages in order, board name, colours, PgDn, Home, q, terminal back"
}

test_viewer_shows_ansi_art() {
    local board code
    board=$(vk_new_board)
    # Drawn with cursor moves, as an art editor saves it: the second line
    # first, then back up to the first.
    printf '\033[2J\033[3;10H\033[1;33;44mMOVED\033[0m\033[1;1HART\033[2BEND\r\n' >"$board/ART.ANS"
    vk_open_window art "$board"
    vk_run "$VIEWER ART.ANS; echo EXIT=\$?"
    vk_wait_for "MOVED" || vk_fail "the ANSI file was not shown"
    vk_screen | sed -n 1p | grep -q '^ART *$' || vk_fail "row 1 is not ART: $(vk_screen | sed -n 1p)"
    vk_screen | sed -n 3p | grep -q '^   END   MOVED *$' || vk_fail "row 3 is not as drawn: $(vk_screen | sed -n 3p)"
    vk_screen_colours | grep "MOVED" | grep -qE $'\e\\[[0-9;]*(93|1;33|33;1|38;5;227)[;m]' ||
        vk_fail "MOVED is not bright yellow"
    vk_keys q
    code=$(vk_exit_code) || vk_fail "q did not end the viewer"
    [ "$code" = 0 ] || vk_fail "exit code $code, want 0"
    vk_pass "viewer: an ANSI file drawn with cursor moves shown as drawn"
}

test_linux_options() {
    local out
    out=$("$VK_BINARY" --help) || vk_fail "varnok --help did not exit 0"
    grep -q '^Usage: varnok ' <<<"$out" || vk_fail "varnok --help printed no usage"
    grep -qF '/I' <<<"$out" && grep -qF 'VARNOK.CFG' <<<"$out" && grep -qF 'Exit status' <<<"$out" ||
        vk_fail "varnok --help lacks the switches, the files or the exit codes"
    "$VK_BINARY" --version | grep -qE '^varnok [0-9]+\.[0-9]+$' || vk_fail "varnok --version"
    "$VIEWER" --help | grep -q '^Usage: varnok-view ' || vk_fail "varnok-view --help"
    "$VIEWER" --version | grep -qE '^varnok-view [0-9]+\.[0-9]+$' || vk_fail "varnok-view --version"
    "$VIEWER" --frob x 2>/dev/null
    [ $? = 2 ] || vk_fail "varnok-view with a bad option did not exit 2"
    vk_pass "--help and --version of both programs"
}

test_viewer_pages_keys_and_terminal_back
test_viewer_shows_ansi_art
test_linux_options
