// Bytes of the terminal's own capabilities (from terminfo), worked out once
// while curses is running so that a signal handler, and the text written
// after curses has ended, can use them later.
#pragma once

#include <string>

#include "terminal/terminal_glyphs.h"

// What gives the terminal back at once: plain attributes, the normal
// character set and cursor, and the shell's screen where the terminal has an
// alternate screen, else a cleared screen with the cursor at the top.
std::string terminal_reset_bytes();

// True when the terminal can move the cursor to any cell.
bool terminal_can_address_cursor();
// True when the terminal has attributes (bold, reverse...) and a reset.
bool terminal_has_attributes();
// True when the terminal has a screen of its own for full-screen programs
// that it leaves again at the end (smcup/rmcup).
bool terminal_has_alternate_screen();

// Clears the screen and puts the cursor at the top left.
std::string clear_screen_bytes();
// Moves the cursor to a cell (0-based).
std::string cursor_to_bytes(int row, int col);

// The line-drawing set (acsc); no keys where the terminal has none.
LineDrawingSet line_drawing_set();

// The terminal's own strings that the painter draws with, worked out once;
// each is empty where the terminal lacks it. cup (row, column), hpa
// (column), ech (count), setaf and setab (a colour number) take parameters:
// see with_parameters().
struct PaintStrings {
    std::string clear, sgr0, bold, blink, reverse;
    std::string hide_cursor, normal_cursor, block_cursor;
    std::string cup, hpa, ech, setaf, setab;
    bool wraps_at_once = false;      // writing the last column moves to the next line at once
    bool erases_in_colour = false;   // erased cells take the background colour set
};
PaintStrings paint_strings();

// A capability with its parameters filled in; empty for an empty one.
std::string with_parameters(const std::string& capability, int first, int second = 0);
