// Bytes of the terminal's own capabilities (from terminfo), worked out once
// while curses is running so that a signal handler can write them later.
#pragma once

#include <string>

// What gives the terminal back at once: plain attributes, the normal cursor,
// the shell's screen (or, where the terminal has no alternate screen, the
// cursor on the line below the program's screen of `rows` lines).
std::string terminal_reset_bytes(int rows);

// True when the terminal can move the cursor to any cell.
bool terminal_can_address_cursor();
// True when the terminal has attributes (bold, reverse...) and a reset.
bool terminal_has_attributes();
