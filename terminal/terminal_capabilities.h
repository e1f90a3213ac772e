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

// The terminal's own strings that the painter draws with, worked out once;
// each is empty where the terminal lacks it. cup (row, column), hpa
// (column) and ech (count) take parameters: see with_parameters().
struct PaintStrings {
    std::string clear, sgr0, bold, blink, reverse;
    std::string hide_cursor, normal_cursor, block_cursor;
    std::string foreground[16], background[8];
    std::string cup, hpa, ech;
    bool wraps_at_once = false;      // writing the last column moves to the next line at once
    bool erases_in_colour = false;   // erased cells take the background colour set
};
PaintStrings paint_strings();

// A capability with its parameters filled in; empty for an empty one.
std::string with_parameters(const std::string& capability, int first, int second = 0);
