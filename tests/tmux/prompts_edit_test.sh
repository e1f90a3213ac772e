# Edit mode on a real terminal (tmux) with a page limit: after the page
# editor, the delete prompt (Y empties the old newsletter, N keeps its
# pages), and for a board without a newsletter the create prompt (Y starts
# one, N ends with the advice box and exit code 1); ESC at a prompt offers
# the quit confirmation.
# Run: bash tests/tmux/prompts_edit_test.sh <path-to-varnok> <build-dir>

. "$(dirname "$0")/lib.sh"

OLD_PAGES=$'@CLS@ \r\n@0B@ old one\r\n@N@@PAUSE@ \r\n@CLS@ \r\nold two\r\n@N@@PAUSE@ \r\n'

prompt_board() {
    local board
    board=$(vk_new_board)
    if [ "${1:-}" != empty ]; then printf '%s' "$OLD_PAGES" >"$board/NEWS.BBS"; fi
    echo "$board"
}

pages_of() { LC_ALL=C grep -ac '@N@@PAUSE@' "$1/NEWS.BBS"; }

# Runs the program in edit mode, types a line of news, saves it with F4 and
# Enter, and waits for the prompt TEXT.
edit_until() {
    local name=$1 text=$2
    vk_run "./varnok /Q; echo EXIT=\$?"
    vk_wait_for "[EDIT - F4 Saves & Quits" 20 || vk_fail "$name: no edit window"
    vk_tmux send-keys -t "$VK_PANE" -l "News for the prompts"
    vk_keys F4
    vk_wait_for "Save this information?" || vk_fail "$name: no save prompt"
    vk_keys Enter
    vk_wait_for "$text" || vk_fail "$name: no prompt '$text'"
}

expect_exit() {
    local name=$1 want=$2 code
    code=$(vk_exit_code 20) || vk_fail "$name: the program did not end"
    [ "$code" = "$want" ] || vk_fail "$name: exit code $code, expected $want"
}

test_delete_prompt() {
    local answer=$1 pages=$2 board
    board=$(prompt_board)
    vk_open_window "delete-$answer" "$board"
    edit_until "delete $answer" "Delete Previous Newsletter?"
    vk_screen | grep -qF "You have the option to delete the OLD newsletter." || vk_fail "delete $answer: box text"
    vk_keys "$answer"
    expect_exit "delete $answer" 0
    [ "$(pages_of "$board")" = "$pages" ] || vk_fail "delete $answer: $(pages_of "$board") pages, expected $pages"
    [ ! -e "$board/DISP/IMPORT.\$\$\$" ] && [ ! -e "$board/NEWS.\$\$\$" ] || vk_fail "delete $answer: run files left"
    vk_pass "delete prompt answered $answer: $pages pages"
}

test_create_prompt_yes() {
    local board
    board=$(prompt_board empty)
    vk_open_window create-y "$board"
    edit_until "create y" "Delete Previous Newsletter?"
    vk_keys n
    vk_wait_for "Create NEW Newsletter?" || vk_fail "create y: no create prompt"
    vk_screen | grep -qF "***  Could not find the old Newsletter" || vk_fail "create y: box text"
    vk_keys y
    expect_exit "create y" 0
    [ "$(pages_of "$board")" = 1 ] || vk_fail "create y: the new newsletter should hold one page"
    vk_pass "create prompt answered Y: a newsletter of the new page"
}

test_create_prompt_no() {
    local board
    board=$(prompt_board empty)
    vk_open_window create-n "$board"
    edit_until "create n" "Delete Previous Newsletter?"
    vk_keys n
    vk_wait_for "Create NEW Newsletter?" || vk_fail "create n: no create prompt"
    vk_keys n
    expect_exit "create n" 1
    vk_screen | grep -qF "File wasn't found make sure you are running this program" ||
        vk_fail "create n: the advice box is not on the screen"
    [ ! -e "$board/NEWS.BBS" ] || vk_fail "create n: a newsletter was created"
    [ -e "$board/NEWS.\$\$\$" ] && [ -e "$board/DISP/IMPORT.\$\$\$" ] || vk_fail "create n: run files gone"
    vk_pass "create prompt answered N: advice box, exit code 1, work and import files left"
}

test_quit_at_delete_prompt() {
    local board
    board=$(prompt_board)
    vk_open_window quit "$board"
    edit_until "quit" "Delete Previous Newsletter?"
    vk_keys Escape
    vk_wait_for "Quit VARNOKE! are you sure?" || vk_fail "quit: no quit confirmation"
    vk_keys y
    expect_exit "quit" 0
    [ "$(cat "$board/NEWS.BBS")" = "$(printf '%s' "$OLD_PAGES")" ] || vk_fail "quit: the newsletter changed"
    [ ! -e "$board/NEWS.\$\$\$" ] && [ ! -e "$board/DISP/IMPORT.\$\$\$" ] && [ ! -e "$board/DISP/VKBODY.\$\$\$" ] ||
        vk_fail "quit: run files left"
    vk_pass "ESC at the delete prompt and Y: the run's files deleted, the newsletter as it was"
}

test_delete_prompt N 3
test_delete_prompt Y 1
test_create_prompt_yes
test_create_prompt_no
test_quit_at_delete_prompt
