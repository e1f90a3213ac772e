#!/usr/bin/env bash
# A plain run on a real terminal: the opening screens in their order, the
# title window with today's date stamp, and the end of the run giving the
# shell's screen and cursor back.
source "$(dirname "$0")/lib.sh"

test_plain_run_from_opening_to_closing() {
    local board stamp before after code
    board=$(vk_new_board)
    # Page limit 0: no delete prompt after the editor.
    printf 'reserved\r\nNEWS.BBS\r\nTest Board\r\n0\r\n0\r\n' >"$board/VARNOK.CFG"
    stamp=$(date '+%b %e %Y')
    vk_open_window plain "$board"
    vk_run "echo BEFORE; VARNOKE_SOUND=off ./varnok; echo EXIT=\$?"
    vk_wait_for "Welcome to VARNOKE! for Wildcat 5!" || vk_fail "no welcome box"
    vk_screen | grep -qF "[F1]=HELP" || vk_fail "no status line under the welcome box"
    vk_screen | grep -qF "Varnoke! for Wildcat 5! " && vk_fail "the title window came before the welcome box went"
    vk_wait_for "$stamp" || vk_fail "no title window with today's date stamp ($stamp)"
    vk_screen | grep -qF "Welcome to VARNOKE!" && vk_fail "the welcome box stayed under the title window"
    vk_screen | grep -qF "By Brellowquintz II      Wildcat! Newsletter" || vk_fail "no author line"
    vk_screen | grep -qF "[ESC]=QUIT" || vk_fail "no [ESC]=QUIT"
    vk_wait_for "[EDIT - F4 Saves & Quits" || vk_fail "no edit window"
    vk_keys "The news of the day"
    vk_keys F4
    vk_wait_for "Save this information?" || vk_fail "no save prompt"
    vk_keys y
    vk_wait_for "Thanks for using VARNOKE!" || vk_fail "no closing box"
    code=$(vk_exit_code 10) || vk_fail "the program did not end"
    [ "$code" = 0 ] || vk_fail "exit code $code, want 0"
    vk_screen | grep -qF BEFORE || vk_fail "the shell's screen did not come back"
    vk_screen | grep -qF "Thanks for using" && vk_fail "the closing box was left on the shell's screen"
    # The cursor is back on the shell's line, right after EXIT=0's line.
    after=$(vk_tmux display-message -p -t "$VK_PANE" '#{cursor_y}')
    before=$(vk_screen | grep -n 'EXIT=0' | cut -d: -f1)
    [ "$after" = "$before" ] || vk_fail "cursor on row $after, want $before (the line after the program's)"
    grep -qF "The news of the day" "$board/NEWS.BBS" || vk_fail "the typed news is not in the newsletter"
    vk_pass "plain run: welcome box, title window with $stamp, editor, closing box, shell back"
}

test_plain_run_from_opening_to_closing
