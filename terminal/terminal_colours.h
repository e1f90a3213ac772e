// How a PC text attribute (low nibble foreground, bits 4-6 background,
// bit 7 blink) looks on a terminal, by how many colours the terminal has.
// The renderer and the final-screen printer both follow it, so the box left
// in the shell looks as it did on the alternate screen.
#pragma once

#include <cstdint>
#include <string>

// plain: the terminal has no attributes either (no bold, no reverse video);
// none: attributes but no colours.
enum class ColourDepth { plain, none, eight, sixteen };

struct CellStyle {
    int fg = -1;   // ANSI colour 0-7, or 8-15 for bright (sixteen only); -1 without colours
    int bg = -1;   // ANSI colour 0-7; -1 without colours
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const CellStyle&) const = default;
};

// The ANSI colour of a PC colour 0-7 (the PC counts blue before red).
int ansi_colour(int pc_colour);

CellStyle style_of(uint8_t attr, ColourDepth depth);

// The SGR sequence that sets `style` from scratch ("\x1b[0;...m").
std::string sgr(const CellStyle& style);
