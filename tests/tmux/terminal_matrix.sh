# The terminal matrix: the built program in tmux under one terminal type
# (TERM), in a UTF-8 locale and in LANG=C, at 80 x 25, at 100 x 30, and at
# 80 x 24 enlarged to 80 x 25. Each row checks that the screen is drawn
# (characters and colours of chosen cells of the editor and of the help
# window's selected reference, read with capture-pane -e), that
# F1, PgDn, ESC, Alt-X and F4 work, that the run saves its news, and that the
# shell's screen comes back (or, on a terminal without an alternate screen,
# a cleared screen with the prompt at the top). Each row passed prints the
# terminal type's row of the table in docs/terminals.md, which must hold it.
# Run: bash tests/tmux/terminal_matrix.sh <path-to-varnok> <build-dir> <TERM>

. "$(dirname "$0")/lib.sh"

MX_TERM=${3:?usage: $0 <path-to-varnok> <build-dir> <TERM>}
MX_CELLS="$VK_BUILD_DIR/tests/capture_cells"
MX_TABLE="$(dirname "$0")/../../docs/terminals.md"
[ -x "$MX_CELLS" ] || vk_fail "no $MX_CELLS: build the capture_cells target first"
infocmp "$MX_TERM" >/dev/null 2>&1 || vk_fail "no terminfo entry for $MX_TERM (tools/setup-deps.sh installs them)"

# How the terminal type shows colours, from its terminfo entry.
mx_depth() {
    local colours
    colours=$(tput -T "$MX_TERM" colors 2>/dev/null || echo -1)
    if [ "$colours" -ge 16777216 ]; then echo direct
    elif [ "$colours" -ge 256 ]; then echo 256
    elif [ "$colours" -ge 8 ]; then echo 8
    else echo none
    fi
}
MX_DEPTH=$(mx_depth)
MX_ALTERNATE=no
[ -n "$(tput -T "$MX_TERM" smcup 2>/dev/null)" ] && MX_ALTERNATE=yes

# What a cell of PC attribute ATTR should show with this depth, in
# capture_cells' notation. The VGA palette: on 256 colours its nearest
# entries, with direct colour itself (curses sends colours below 8, black
# here, as the ANSI colour); 8 colours: the ANSI colour, bright as bold;
# no colours: dark on light in reverse, bright foregrounds (not dark grey)
# in bold.
MX_ANSI=(0 4 2 6 1 5 3 7)
MX_256=(16 19 34 37 124 127 130 248 240 63 83 87 203 207 227 231)
MX_RGB=(000000 0000aa 00aa00 00aaaa aa0000 aa00aa aa5500 aaaaaa 555555 5555ff 55ff55 55ffff ff5555 ff55ff ffff55 ffffff)
MX_LUMA=(0 19 100 119 51 70 101 170 85 104 185 204 136 155 236 255)   # 0.299 R + 0.587 G + 0.114 B
mx_colour() {
    case $MX_DEPTH in
        256) echo "c${MX_256[$1]}" ;;
        direct) if [ "$1" = 0 ]; then echo ansi0; else echo "#${MX_RGB[$1]}"; fi ;;
        8) echo "ansi${MX_ANSI[$(($1 & 7))]}" ;;
    esac
}
mx_style() {
    local fg=$(($1 & 15)) bg=$((($1 >> 4) & 7))
    case $MX_DEPTH in
        none)
            local attrs=()
            [ "$fg" -gt 8 ] && attrs+=(bold)
            [ "${MX_LUMA[$bg]}" -gt "${MX_LUMA[$fg]}" ] && attrs+=(reverse)
            local joined
            joined=$(IFS=+; echo "${attrs[*]}")
            echo "fg=default bg=default ${joined:-plain}"
            ;;
        8)
            local bold=plain
            [ "$fg" -ge 8 ] && bold=bold
            echo "fg=$(mx_colour "$fg") bg=$(mx_colour "$bg") $bold"
            ;;
        *) echo "fg=$(mx_colour "$fg") bg=$(mx_colour "$bg") plain" ;;
    esac
}

# The cells checked in the editor: ROW,COL, the character in a UTF-8 locale,
# its line-drawing key (or ASCII) in LANG=C, and the PC attribute.
MX_PICTURE=(
    "0,0 ░ acs:a 0x0B"       # the backdrop, light cyan shade on black
    "5,2 ╒ acs:l 0x7F"       # the edit window's corner, bright white on grey
    "5,3 ═ acs:q 0x7F"       # its double line
    "5,11 [ [ 0x71"          # the title, blue on grey
    "6,4 _ _ 0x7E"           # the line being edited, yellow on grey like the window
    "7,4 _ _ 0x70"           # the other lines, black on grey
    "6,78 ░ acs:a 0x07"      # the window's shadow, grey on black
    "24,0 ▒ acs:a 0x47"      # the status line, grey on red
    "24,1 [ [ 0x47"
)

# True when the cells of the screen match MX_PICTURE; MX_MISMATCH says
# which did not.
mx_picture_matches() {
    local locale=$1 cells=() want=() entry pos utf8 plain attr got i
    for entry in "${MX_PICTURE[@]}"; do
        read -r pos utf8 plain attr <<<"$entry"
        cells+=("$pos")
        local ch=$utf8
        [ "$locale" = C ] && ch=$plain
        [ "$ch" = _ ] && ch=" "
        want+=("$ch $(mx_style "$attr")")
    done
    mapfile -t got < <(vk_screen_colours | "$MX_CELLS" "${cells[@]}")
    for i in "${!cells[@]}"; do
        # A blank shows neither its foreground nor bold, and curses may clear
        # a run of blanks in the background colour alone: only its background
        # and reverse video count.
        if [ "${want[$i]:0:1}" = " " ]; then
            want[i]=$(sed 's/ fg=[^ ]*//; s/bold+*//; s/ $/ plain/' <<<"${want[$i]}")
            got[i]=$(sed 's/ fg=[^ ]*//; s/bold+*//; s/ $/ plain/' <<<"${got[$i]:-}")
        fi
        if [ "${got[$i]:-}" != "${want[$i]}" ]; then
            MX_MISMATCH="cell ${cells[$i]} shows '${got[$i]:-}', expected '${want[$i]}'"
            return 1
        fi
    done
}

# Waits until the editor screen shows MX_PICTURE.
mx_check_picture() {
    local name=$1 locale=$2 deadline=$((SECONDS + VK_TIMEOUT))
    until mx_picture_matches "$locale"; do
        [ "$SECONDS" -le "$deadline" ] || vk_fail "$name: $MX_MISMATCH"
        sleep 0.1
    done
}

# Waits until the help window shows its selected reference (red on grey,
# reversed without colours): a letter inside the window in that style.
mx_check_help_selection() {
    local name=$1 want cells=() row col deadline=$((SECONDS + VK_TIMEOUT))
    want=" $(mx_style 0x74)"
    for ((row = 4; row <= 20; ++row)); do
        for ((col = 9; col <= 70; ++col)); do cells+=("$row,$col"); done
    done
    until vk_screen_colours | "$MX_CELLS" "${cells[@]}" | grep -qE "^[A-Za-z]$want\$"; do
        [ "$SECONDS" -le "$deadline" ] || vk_fail "$name: no selected reference in '$want' in the help window"
        sleep 0.1
    done
}

mx_board() {
    local board
    board=$(vk_new_board)
    printf 'reserved\r\nNEWS.BBS\r\nTest Board\r\n0\r\n0\r\n' >"$board/VARNOK.CFG"
    cp "$VK_BUILD_DIR/VARNOK.HLP" "$board/VARNOK.HLP"
    echo "$board"
}

mx_type() { vk_tmux send-keys -t "$VK_PANE" -l "$1"; }

# The keys of a run: help (its selected reference checked), a second editor page, both ways to the quit
# confirmation, and F4 with the save.
mx_keys() {
    local name=$1
    vk_keys F1
    vk_wait_for "[ Help ]" || vk_fail "$name: F1 opened no help window"
    mx_check_help_selection "$name"
    vk_keys Escape
    vk_wait_gone "[ Help ]" || vk_fail "$name: ESC did not close the help window"
    mx_type "Matrix row"
    vk_wait_for "Matrix row" || vk_fail "$name: the typed text is not shown"
    vk_keys NPage
    vk_wait_for "Save & Do another Page? Y" || vk_fail "$name: PgDn gave no next page prompt"
    vk_keys y
    vk_wait_gone "Matrix row" || vk_fail "$name: no blank second page"
    mx_type "second page"
    vk_wait_for "second page" || vk_fail "$name: the second page's text is not shown"
    vk_keys Escape
    vk_wait_for "are you sure?" || vk_fail "$name: ESC gave no quit confirmation"
    vk_keys n
    vk_wait_gone "are you sure?" || vk_fail "$name: N did not close the quit confirmation"
    vk_keys M-x
    vk_wait_for "are you sure?" || vk_fail "$name: Alt-X gave no quit confirmation"
    vk_keys n
    vk_wait_gone "are you sure?" || vk_fail "$name: N did not close the quit confirmation"
    vk_keys F4
    vk_wait_for "Save this information? Y" || vk_fail "$name: F4 gave no save prompt"
    vk_keys y
}

# After the run: the shell's screen where there is an alternate screen;
# else a cleared screen that holds only what the shell wrote since, with the
# cursor below it.
mx_check_screen_back() {
    local name=$1 shown
    if [ "$MX_ALTERNATE" = yes ]; then
        vk_screen | grep -qF "BEFORE-THE-RUN" || vk_fail "$name: the shell's screen did not come back"
    else
        shown=$(vk_screen | sed '/^ *$/d')
        [ "$shown" = $'EXIT=0\n$' ] || vk_fail "$name: the screen after the run is not clean:
$shown"
        [ "$(vk_tmux display-message -p -t "$VK_PANE" '#{cursor_y}')" = 1 ] ||
            vk_fail "$name: the prompt is not at the top"
    fi
    vk_screen | grep -qE "F1\]=HELP|EDIT|VARNOKE" && vk_fail "$name: the program's screen is still shown"
    vk_tty_is_sane || vk_fail "$name: the tty is not back in the shell's modes"
}

# One row: LOCALE (C.UTF-8 or C) and SIZE (80x25, 100x30, or 80x24+ for
# 80 x 24 enlarged to 80 x 25).
mx_row() {
    local locale=$1 size=$2 name board cols rows code
    name="$MX_TERM $locale $size"
    board=$(mx_board)
    cols=${size%x*} rows=${size#*x} rows=${rows%+}
    vk_open_window "$(echo "$locale" | tr -d .)-${size%+}" "$board" "$cols" "$rows"
    vk_run "echo BEFORE-THE-RUN"
    vk_wait_for BEFORE-THE-RUN || vk_fail "$name: the shell did not echo"
    vk_run "TERM=$MX_TERM LANG=$locale ./varnok /Q; echo EXIT=\$?"
    if [ "${size%+}" != "$size" ]; then
        vk_wait_for "Varnoke needs a terminal of at least 80 x 25 (this one is 80 x 24)" 20 ||
            vk_fail "$name: no size message"
        mx_type "x"
        vk_tmux resize-window -t "$VK_PANE" -x 80 -y 25
    fi
    vk_wait_for "[EDIT - F4 Saves & Quits, PgDn for extra Page, ESC Aborts]" 20 || vk_fail "$name: no edit window"
    mx_check_picture "$name" "$locale"
    if [ "$cols" -gt 80 ]; then
        # capture-pane leaves out blanks at the end of a line
        [ "$(vk_screen_colours | "$MX_CELLS" 0,80)" = none ] ||
            vk_fail "$name: the columns beyond the 80 are not blank"
    fi
    mx_keys "$name"
    code=$(vk_exit_code 30) || vk_fail "$name: the program did not end"
    [ "$code" = 0 ] || vk_fail "$name: exit code $code"
    LC_ALL=C grep -aq "Matrix row" "$board/NEWS.BBS" && LC_ALL=C grep -aq "second page" "$board/NEWS.BBS" ||
        vk_fail "$name: the news did not reach the newsletter"
    mx_check_screen_back "$name"
    vk_tmux kill-window -t "$VK_PANE"
    mx_report_row "$locale" "$size"
}

# The terminal type's row of the table in docs/terminals.md, printed for each
# row that passed (the locale and the size are the same for every type, and
# the cells checked above show them).
mx_report_row() {
    local locale=$1 size=$2 colours back row
    case $MX_DEPTH in
        direct) colours="VGA colours (direct)" ;;
        256) colours="VGA colours (256-colour palette)" ;;
        8) colours="8 ANSI colours, bright as bold" ;;
        none) colours="reverse and bold" ;;
    esac
    if [ "$MX_ALTERNATE" = yes ]; then back="shell's screen back"; else back="cleared, prompt at the top"; fi
    row="| \`$MX_TERM\` | $colours | F1 PgDn ESC Alt-X F4 | $back |"
    echo "$locale $size: $row"
    grep -qxF -- "$row" "$MX_TABLE" || vk_fail "docs/terminals.md lacks the matrix row: $row"
}

for locale in C.UTF-8 C; do
    for size in 80x25 100x30 80x24+; do
        mx_row "$locale" "$size"
    done
done
vk_pass "terminal matrix for TERM=$MX_TERM"
