# The helpers' exit code wait, on a plain shell command: it waits for the
# code of the command line just typed, not the "EXIT=$?" that the echoed
# command line itself shows, nor a code an earlier command left on the
# screen.
# Run: bash tests/tmux/exit_code_helper_test.sh <path-to-varnok> <build-dir>

. "$(dirname "$0")/lib.sh"

vk_open_window codes "$VK_TMP"
vk_run "sleep 1; (exit 3); echo EXIT=\$?"
code=$(vk_exit_code) || vk_fail "no exit code from the first command"
[ "$code" = 3 ] || vk_fail "first command: code '$code', expected 3 (the command line was taken for its output)"

# EXIT=3 is still on the screen while the next command runs.
vk_run "sleep 1; (exit 5); echo EXIT=\$?"
code=$(vk_exit_code) || vk_fail "no exit code from the second command"
[ "$code" = 5 ] || vk_fail "second command: code '$code', expected 5 (an earlier code was taken)"

# Output without a line end before it does not hide the code.
vk_run "sleep 1; printf 'no line end'; (exit 7); echo EXIT=\$?"
code=$(vk_exit_code) || vk_fail "no exit code after output without a line end"
[ "$code" = 7 ] || vk_fail "third command: code '$code', expected 7"
vk_pass "the exit code wait takes each command's own code"
