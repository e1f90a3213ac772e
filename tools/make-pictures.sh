#!/usr/bin/env bash
# Makes the README's pictures from the real programs: the page editor, the
# help window and a newsletter page in the viewer, each run in an 80 x 25
# tmux window, captured with its colours (tmux capture-pane -e), turned into
# a web page (tools/screen_to_html.py) and photographed by headless
# Chromium. Writes docs/pictures/{editor,help,viewer}.png.
#
# Needs tmux, python3 and chromium: VARNOKE_WITH_CHROMIUM=1 bash tools/setup-deps.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
for tool in tmux python3 chromium; do
    command -v "$tool" >/dev/null || { echo "make-pictures: $tool is missing (VARNOKE_WITH_CHROMIUM=1 bash tools/setup-deps.sh)" >&2; exit 1; }
done
ninja -C build varnok varnok-view help_file >/dev/null

work=$(mktemp -d /tmp/varnoke-pictures-XXXXXX)
socket="vk-pictures-$$"
trap 'tmux -L "$socket" kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
board=$work/board
mkdir -p "$board/DISP" "$board/HTTP" docs/pictures
ln -s "$root/build/varnok" "$board/varnok"
cp build/VARNOK.HLP "$board/"
printf '%s\r\n' reserved NEWS.BBS "The Lighthouse BBS" 0 10 >"$board/VARNOK.CFG"
for news in "The file areas are open again after the move." \
            "New this week: two door games and a faster modem line."; do
    printf '%s\r\n' "$news" "" "Questions? Page the sysop or leave a note in the chat room." >"$board/DISP/IMPORT.\$\$\$"
    (cd "$board" && VARNOKE_SOUND=off ./varnok /I </dev/null >/dev/null)
done

t() { LC_ALL=C.UTF-8 tmux -u -L "$socket" -f /dev/null "$@"; }
wait_for() {
    for _ in $(seq 100); do
        t capture-pane -p -t pictures | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    echo "make-pictures: the screen never showed: $1" >&2
    exit 1
}
snap() {
    local name=$1
    t capture-pane -e -p -t pictures >"$work/$name.txt"
    python3 tools/screen_to_html.py "$work/$name.txt" "$work/$name.html"
    local sandbox=()
    [ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)
    chromium --headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update \
        --disable-sync --hide-scrollbars --force-device-scale-factor=1 --user-data-dir="$work/profile" "${sandbox[@]}" \
        --window-size=786,491 --screenshot="$root/docs/pictures/$name.png" "file://$work/$name.html" >/dev/null 2>&1
    echo "docs/pictures/$name.png"
}

t new-session -d -s pictures -x 80 -y 25 -c "$board" \
    "env TERM=tmux-256color LANG=C.UTF-8 VARNOKE_SOUND=off ./varnok; sleep 60"
wait_for "[EDIT - F4"
t send-keys -t pictures -l "Sysop's corner: the new message bases are up."
t send-keys -t pictures Enter
t send-keys -t pictures -l "Chat with the sysop on Friday evenings."
sleep 0.3
snap editor
t send-keys -t pictures F1
wait_for "Varnoke keeps the board's newsletter"
sleep 0.3
snap help
t kill-session -t pictures

t new-session -d -s pictures -x 80 -y 25 -c "$board" \
    "env TERM=tmux-256color LANG=C.UTF-8 $root/build/varnok-view NEWS.BBS; sleep 60"
wait_for "-- More --"
sleep 0.3
snap viewer
