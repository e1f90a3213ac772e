# Edit mode on a real terminal (tmux): news typed into the page editor of the
# built program reaches the newsletter's new page, one editor page after the
# other, after whatever the import file already held.
# Run: bash tests/tmux/editor_run_test.sh <path-to-varnok> <build-dir>

. "$(dirname "$0")/lib.sh"

IMPORT='DISP/IMPORT.$$$'

# A board whose page limit is 0, so that edit mode asks no delete prompt.
editor_board() {
    local board
    board=$(vk_new_board)
    printf 'reserved\r\nNEWS.BBS\r\nTest Board\r\n0\r\n0\r\n' >"$board/VARNOK.CFG"
    echo "$board"
}

# The news text of each body line of the newsletter's first page, one a
# line: the 71 columns after the frame, trailing blanks dropped.
first_page_body() {
    LC_ALL=C sed -n '1,/@N@@PAUSE@/p' "$1/NEWS.BBS" | LC_ALL=C grep -a $'\xb3@70@ ' |
        LC_ALL=C sed $'s/.*\xb3@70@ //; s/ *@7F@.*//'
}

# Starts the program in edit mode and waits for the edit window.
start_editor() {
    vk_run "./varnok /Q; echo EXIT=\$?"
    vk_wait_for "[EDIT - F4 Saves & Quits, PgDn for extra Page, ESC Aborts]" 20 || vk_fail "$1: no edit window"
}

type_text() { vk_tmux send-keys -t "$VK_PANE" -l "$1"; }

expect_run_ends_with_0() {
    local code
    code=$(vk_exit_code 20) || vk_fail "$1: the program did not end"
    [ "$code" = 0 ] || vk_fail "$1: exit code $code, expected 0"
}

# The body as expected: the given lines, then blank ones up to COUNT.
expect_body() {
    local name=$1 board=$2 count=$3 got want
    shift 3
    got=$(first_page_body "$board")
    want=$(printf '%s\n' "$@"; for ((i = $#; i < count; ++i)); do echo; done)
    [ "$got" = "$want" ] || vk_fail "$name: the new page's body is
$got
--- expected ---
$want"
    # The comparison above cannot see blank lines at the end: count them all.
    got=$(first_page_body "$board" | wc -l)
    [ "$got" = "$count" ] || vk_fail "$name: $got body lines, expected $count"
}

test_two_lines_and_f4_enter() {
    local board
    board=$(editor_board)
    vk_open_window two "$board"
    start_editor "two lines"
    type_text "First line of news"
    vk_keys Enter
    type_text "Second line"
    vk_wait_for "Second line" || vk_fail "two lines: the typed text is not on the screen"
    vk_keys F4
    vk_wait_for "Save this information? Y" || vk_fail "two lines: no save prompt"
    vk_keys Enter
    expect_run_ends_with_0 "two lines"
    expect_body "two lines" "$board" 15 "First line of news" "Second line"
    [ -e "$board/$IMPORT" ] && vk_fail "two lines: the import file is left behind"
    vk_pass "two typed lines and 13 blank ones make the new page"
}

test_two_editor_pages_after_the_import_file() {
    local board
    board=$(editor_board)
    printf 'held before\r\n' >"$board/$IMPORT"
    vk_open_window pages "$board"
    start_editor "two pages"
    type_text "page one"
    vk_keys NPage
    vk_wait_for "Save & Do another Page? Y" || vk_fail "two pages: no next page prompt"
    vk_keys Y
    vk_wait_gone "page one" || vk_fail "two pages: the second page is not blank"
    vk_wait_for "[EDIT - F4 Saves" || vk_fail "two pages: no edit window for the second page"
    type_text "page two"
    vk_keys F4
    vk_wait_for "Save this information? Y" || vk_fail "two pages: no save prompt"
    vk_keys y
    expect_run_ends_with_0 "two pages"
    local want=("held before" "page one")
    for ((i = 2; i < 16; ++i)); do want+=(""); done
    want+=("page two")
    expect_body "two pages" "$board" 31 "${want[@]}"
    vk_pass "two editor pages: 30 body lines after the line the import file held"
}

test_quit_in_the_editor() {
    local board
    board=$(editor_board)
    printf 'old newsletter\r\n' >"$board/NEWS.BBS"
    printf 'held before\r\n' >"$board/$IMPORT"
    vk_open_window quit "$board"
    start_editor "quit"
    type_text "never saved"
    vk_keys Escape
    vk_wait_for "Quit VARNOKE! are you sure?" || vk_fail "quit: no quit confirmation"
    vk_keys n
    vk_wait_gone "Quit VARNOKE!" || vk_fail "quit: No did not close the confirmation"
    type_text "!"
    vk_wait_for "never saved!" || vk_fail "quit: typing did not go on where it was"
    vk_keys M-x
    vk_wait_for "Quit VARNOKE! are you sure?" || vk_fail "quit: Alt-X gave no quit confirmation"
    vk_keys Y
    expect_run_ends_with_0 "quit"
    [ "$(cat "$board/NEWS.BBS")" = $'old newsletter\r' ] || vk_fail "quit: the newsletter was changed"
    [ -e "$board/$IMPORT" ] && vk_fail "quit: the import file is left behind"
    vk_pass "ESC and No, then Alt-X and Yes in the editor"
}

# Pasted text: a tab goes to the next line, a line feed arrives as Enter,
# characters outside ASCII never enter a line; a resize keeps the text.
test_paste_and_resize() {
    local board
    board=$(editor_board)
    vk_open_window paste "$board"
    start_editor "paste"
    # UTF-8 written as bytes: bash's \u escapes depend on the caller's locale.
    vk_tmux set-buffer -b news $'caf\xc3\xa9\tna\xc3\xafve \xe2\x94\x80\nline two'
    vk_tmux paste-buffer -b news -t "$VK_PANE"
    vk_wait_for "line two" || vk_fail "paste: the pasted text is not on the screen"
    vk_tmux resize-window -t "$VK_PANE" -x 70 -y 20
    vk_wait_for "Varnoke needs a terminal" || vk_fail "paste: no size message in a small window"
    vk_tmux resize-window -t "$VK_PANE" -x 80 -y 25
    vk_wait_for "line two" || vk_fail "paste: the text is gone after the resize"
    vk_keys F4
    vk_wait_for "Save this information? Y" || vk_fail "paste: no save prompt"
    vk_keys Enter
    expect_run_ends_with_0 "paste"
    expect_body "paste" "$board" 15 "caf" "nave" "line two"
    LC_ALL=C grep -a $'\xb3@70@ ' "$board/NEWS.BBS" | LC_ALL=C sed $'s/.*\xb3@70@ \\(.\\{71\\}\\).*/\\1/' |
        LC_ALL=C grep -q '[^ -~]' && vk_fail "paste: a byte outside 0x20 to 0x7E reached a line"
    vk_pass "pasted text keeps to printable ASCII; a resize keeps the text"
}

# Editing keys as tmux sends them reach the form.
test_editing_keys() {
    local board
    board=$(editor_board)
    vk_open_window keys "$board"
    start_editor "keys"
    type_text "hello world"
    vk_keys Home IC
    type_text "X"
    vk_wait_for "Xhello world" || vk_fail "keys: Home and Ins did not insert at the start"
    vk_keys C-Right C-u End BSpace Enter
    type_text "two"
    vk_wait_for "two" || vk_fail "keys: Enter did not go to the next line"
    vk_keys C-r
    type_text "2"
    vk_keys F4
    vk_wait_for "Save this information? Y" || vk_fail "keys: no save prompt"
    vk_keys Enter
    expect_run_ends_with_0 "keys"
    expect_body "keys" "$board" 15 "Xhell" "   2"   # Ctrl-R leaves the cursor where it was
    vk_pass "Home, Ins, Ctrl-Right, Ctrl-U, End, Backspace, Enter and Ctrl-R from the terminal"
}

test_two_lines_and_f4_enter
test_editing_keys
test_paste_and_resize
test_two_editor_pages_after_the_import_file
test_quit_in_the_editor
echo "all editor tests passed"
