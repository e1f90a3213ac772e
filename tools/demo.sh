#!/usr/bin/env bash
# Builds the programs (installing only what the build needs), makes a demo
# board in demo-board/ with varnok-setup (VARNOK.CFG, DISP/, HTTP/, the
# templates, links to the built programs) and a newsletter of two pages,
# made by two unattended import runs, then runs Varnoke there in edit mode
# on this terminal (without a terminal it stops once the board is made).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh --build-only
root=$PWD
board=$root/demo-board
if [ -f "$board/VARNOK.CFG" ]; then
    # A demo board of an earlier demo: its links go to this build. (Earlier
    # demos copied the help file, where the board now links it.)
    [ -L "$board/VARNOK.HLP" ] || rm -f "$board/VARNOK.HLP"
    build/varnok-setup "$board" --update-links >/dev/null
else
    build/varnok-setup "$board" --owner "$(id -u)" --name "Demo Board" >/dev/null
fi
cd "$board"
if [ ! -f NEWS.BBS ]; then
    echo "Making a sample newsletter (two unattended import runs)..."
    printf '%s\r\n' "Welcome to the Demo Board newsletter!" "" \
        "The file areas are open again after the move." > DISP/IMPORT.\$\$\$
    ./varnok /I </dev/null >/dev/null
    printf '%s\r\n' "Sysop's corner: the new door games are up." "" \
        "Press F1 at any prompt for help, ESC to quit." > DISP/IMPORT.\$\$\$
    ./varnok /I </dev/null >/dev/null
fi
echo "Demo board: $board (newsletter NEWS.BBS, web page HTTP/NEWSLTR.HTM)"
# The editor needs a terminal; run without one (a script, ssh host command)
# the demo ends here with the board made.
if ! [ -t 0 ] || ! [ -t 1 ]; then
    echo "No terminal here, so the editor is not started: from a terminal, run  cd $board && ./varnok"
    exit 0
fi
exec ./varnok
