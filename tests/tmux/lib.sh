# Helpers for tests of the built program on a real terminal: each test file
# gets its own tmux server (tmux -L, no config file), windows of a chosen
# size running a plain shell, keys in with send-keys, the screen out with
# capture-pane. Waits poll the screen until a deadline instead of sleeping.
# Logs (screens at each failure, the temp dir) are kept only on failure.
#
# Source it from a test script run as: bash script <path-to-varnok> <build-dir>

set -u

if ! command -v tmux >/dev/null; then
    echo "FAIL: tmux is not installed; these tests run the program in tmux" >&2
    exit 1
fi

VK_BINARY=$(realpath "${1:?usage: $0 <path-to-varnok> <build-dir>}")
VK_BUILD_DIR=${2:-.}
VK_SOCKET="vk-$(basename "$0" .sh)-$$"
VK_TMP=$(mktemp -d /tmp/varnoke-tmux-XXXXXX)
VK_LOG="$VK_TMP/log"
VK_TIMEOUT=${VK_TIMEOUT:-10}   # seconds a wait may take
# Every wait's limit is multiplied by this: a sanitizer build starts and
# draws several times slower than the normal one.
VK_TIME_SCALE=${VK_TIME_SCALE:-1}
VK_PANE=""
VK_FAILED=0
: >"$VK_LOG"

# The server runs in a UTF-8 locale whatever the caller's is, so keys typed
# with send-keys reach the program as UTF-8.
vk_tmux() { LC_ALL=C.UTF-8 tmux -u -L "$VK_SOCKET" -f /dev/null "$@"; }

vk_cleanup() {
    vk_tmux kill-server >/dev/null 2>&1
    if [ "$VK_FAILED" = 0 ]; then
        rm -rf "$VK_TMP"
    else
        echo "logs kept in $VK_TMP" >&2
    fi
}
trap vk_cleanup EXIT

vk_log() { printf '%s\n' "$*" >>"$VK_LOG"; }

# Fails the test with a reason; the last screen goes to the log and stderr.
vk_fail() {
    VK_FAILED=1
    {
        echo "FAIL: $*"
        if [ -n "$VK_PANE" ]; then
            echo "--- screen of $VK_PANE ---"
            vk_screen
            echo "---"
        fi
    } | tee -a "$VK_LOG" >&2
    exit 1
}

vk_pass() { echo "PASS: $*"; }

# A fresh board: VARNOK.CFG, DISP/, HTTP/ and a link to the program, so
# that the board is the program's home directory. Prints the directory.
# With "no-config" the board has no VARNOK.CFG.
vk_new_board() {
    local board
    board=$(mktemp -d "$VK_TMP/board-XXXXXX")
    mkdir -p "$board/DISP" "$board/HTTP"
    ln -s "$VK_BINARY" "$board/varnok"
    if [ "${1:-}" != no-config ]; then
        printf 'reserved\r\nNEWS.BBS\r\nTest Board\r\n0\r\n5\r\n' >"$board/VARNOK.CFG"
    fi
    echo "$board"
}

# The shell of every window: nothing from the caller's environment but HOME
# and PATH (and the sanitizers' options, so that a sanitizer build reports
# the same way in the pane as outside it), a UTF-8 locale, tmux's own
# terminal type, the prompt "$ ".
VK_SHELL="env -i HOME='${HOME:-/tmp}' PATH='$PATH'"
for vk_variable in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -n "${!vk_variable:-}" ] && VK_SHELL="$VK_SHELL $vk_variable='${!vk_variable}'"
done
VK_SHELL="$VK_SHELL TERM=tmux-256color LANG=C.UTF-8 PS1='\$ ' bash --norc --noprofile"

# Opens a window of COLS x ROWS in DIR running that shell, and makes it the
# pane the other helpers work on.
vk_open_window() {
    local name=$1 dir=$2 cols=${3:-80} rows=${4:-25}
    if vk_tmux has-session -t =vk 2>/dev/null; then
        vk_tmux new-window -d -t "=vk:" -n "$name" -c "$dir" "$VK_SHELL" || vk_fail "cannot open window $name"
        vk_tmux resize-window -t "=vk:$name" -x "$cols" -y "$rows"
    else
        vk_tmux new-session -d -s vk -n "$name" -x "$cols" -y "$rows" -c "$dir" "$VK_SHELL" ||
            vk_fail "cannot start tmux"
    fi
    VK_PANE="=vk:$name"
    vk_wait_prompt || vk_fail "no shell prompt in window $name"
}

vk_screen() { vk_tmux capture-pane -p -t "$VK_PANE"; }
vk_screen_colours() { vk_tmux capture-pane -p -e -t "$VK_PANE"; }

# Types a shell command line into the pane. A line that reports its exit
# code ("; echo EXIT=\$?") first notes how many codes the pane has shown, so
# that vk_exit_code waits for this line's own.
vk_run() {
    [[ $* == *'EXIT=$?'* ]] && VK_EXIT_CODES_SHOWN=$(vk_exit_codes_shown | wc -l)
    vk_tmux send-keys -t "$VK_PANE" -l "$*" && vk_tmux send-keys -t "$VK_PANE" Enter
}
VK_EXIT_CODES_SHOWN=0
# Sends tmux key names (F1, NPage, Escape, M-x, Enter, C-c ...).
vk_keys() { vk_tmux send-keys -t "$VK_PANE" "$@"; }

# Waits until the screen contains TEXT (fixed string); false at the deadline.
vk_wait_for() {
    local text=$1 deadline=$((SECONDS + ${2:-$VK_TIMEOUT} * VK_TIME_SCALE))
    while [ "$SECONDS" -le "$deadline" ]; do
        vk_screen | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    vk_log "timed out waiting for: $text"
    return 1
}

# Waits until the shell's prompt "$ " is the last line written on the screen.
vk_wait_prompt() {
    local deadline=$((SECONDS + ${1:-$VK_TIMEOUT} * VK_TIME_SCALE))
    while [ "$SECONDS" -le "$deadline" ]; do
        [ "$(vk_screen | sed '/^ *$/d' | tail -n 1)" = '$' ] && return 0
        sleep 0.05
    done
    vk_log "timed out waiting for the shell prompt"
    return 1
}

# Waits until the screen no longer contains TEXT.
vk_wait_gone() {
    local text=$1 deadline=$((SECONDS + ${2:-$VK_TIMEOUT} * VK_TIME_SCALE))
    while [ "$SECONDS" -le "$deadline" ]; do
        vk_screen | grep -qF -- "$text" || return 0
        sleep 0.05
    done
    vk_log "timed out waiting for this to go: $text"
    return 1
}

# The exit codes printed in the pane so far, history included, one a line.
# Only the echo's output has digits after "EXIT=": the command line itself
# shows "EXIT=$?".
vk_exit_codes_shown() {
    vk_tmux capture-pane -p -J -S - -t "$VK_PANE" | grep -oE 'EXIT=[0-9]+' | cut -d= -f2
}

# Waits for the "EXIT=<code>" that the last command line ending in
# "; echo EXIT=\$?" prints, and prints the code; false at the deadline.
vk_exit_code() {
    local deadline=$((SECONDS + ${1:-$VK_TIMEOUT} * VK_TIME_SCALE)) codes
    while [ "$SECONDS" -le "$deadline" ]; do
        codes=$(vk_exit_codes_shown)
        if [ -n "$codes" ] && [ "$(wc -l <<<"$codes")" -gt "$VK_EXIT_CODES_SHOWN" ]; then
            tail -n 1 <<<"$codes"
            return 0
        fi
        sleep 0.05
    done
    vk_log "timed out waiting for an exit code"
    return 1
}

# The pid of the program the pane's shell is running now (its child).
vk_program_pid() {
    local shell_pid deadline=$((SECONDS + VK_TIMEOUT * VK_TIME_SCALE)) pid
    shell_pid=$(vk_tmux display-message -p -t "$VK_PANE" '#{pane_pid}')
    while [ "$SECONDS" -le "$deadline" ]; do
        pid=$(ps -o pid= --ppid "$shell_pid" | head -n 1 | tr -d ' ')
        [ -n "$pid" ] && echo "$pid" && return 0
        sleep 0.05
    done
    return 1
}

# True when the pane's tty is back in the shell's modes: line editing and
# echo on. Runs stty in the pane itself, since only that shell has the tty.
vk_tty_is_sane() {
    local out="$VK_TMP/stty.$$.$RANDOM"
    vk_run "stty -a >$out; echo STTY-DONE"
    vk_wait_for STTY-DONE || return 1
    vk_wait_prompt || return 1
    grep -qE '(^|[ ;])icanon([ ;]|$)' "$out" && grep -qE '(^|[ ;])echo([ ;]|$)' "$out" && grep -qE '(^|[ ;])isig([ ;]|$)' "$out" && grep -qE '(^|[ ;])icrnl([ ;]|$)' "$out"
}

# Clears the pane and its history so that later checks see only new output.
vk_clear() {
    vk_run clear
    vk_tmux clear-history -t "$VK_PANE"
    vk_wait_gone clear
    VK_EXIT_CODES_SHOWN=0
}
