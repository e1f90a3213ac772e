// The screen of a Linux virtual console as it was when the program started,
// read from the console's screen memory, so that a console, which has no
// alternate screen, gets the operator's screen back at the end. /dev/vcsaN
// holds a header (rows, columns, cursor column, cursor row) and then a font
// position and a VGA attribute byte per cell; /dev/vcsuN holds the same
// cells as 32-bit Unicode characters (Linux 4.19 on).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminal_colours.h"

struct ConsoleScreen {
    struct Cell {
        char32_t ch = U' ';
        uint8_t attr = 0x07;
    };
    int rows = 0, cols = 0, cursor_row = 0, cursor_col = 0;
    std::vector<Cell> cells;   // rows * cols, row by row
    std::string memory;        // the vcsa bytes as read, to write back whole
    std::string memory_path;   // the /dev/vcsaN they came from
};

// The cells of a vcsa image; `unicode`, when not empty, is the matching
// vcsu image and gives the characters (else the font positions are taken
// as CP437, the order of the console's default font). Nothing when the
// image is malformed.
std::optional<ConsoleScreen> parse_console_screen(std::string_view vcsa, std::u32string_view unicode);

// The screen of the virtual console that `tty_fd` is, when it is one whose
// screen memory this user may read.
std::optional<ConsoleScreen> read_console_screen(int tty_fd);

// Puts the saved cells and cursor back into the console's screen memory;
// false when this user may not write it.
bool write_console_screen(const ConsoleScreen& screen);

// The saved screen as text for the terminal, drawn from the top left of a
// cleared screen: each row in its colours, rows joined by CR LF (no line
// feed after the last, so nothing scrolls). The caller then places the
// cursor at the saved position.
std::string console_screen_text(const ConsoleScreen& screen, ColourDepth depth);
