// How a PC text attribute (low nibble foreground, bits 4-6 background,
// bit 7 blink) looks on a terminal, by the colours the terminal has. The
// renderer and the final-screen printer both follow it, so the box left in
// the shell looks as it did on the program's screen.
#pragma once

#include <cstdint>
#include <string>

// plain: the terminal has no attributes either (no bold, no reverse video);
// none: attributes but no colours; eight, sixteen: the ANSI colours;
// palette256: the xterm 256-colour palette; direct: any 24-bit colour.
enum class ColourDepth { plain, none, eight, sixteen, palette256, direct };

struct CellStyle {
    // The terminal's colour number for the depth: an ANSI colour 0-7 (8-15
    // bright, sixteen only), an index of the 256-colour palette, or 0xRRGGBB
    // with direct colour; -1 without colours.
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const CellStyle&) const = default;
};

// The VGA palette's colour of a PC colour 0-15, as 0xRRGGBB.
uint32_t vga_rgb(int pc_colour);

// The ANSI colour of a PC colour 0-7 (the PC counts blue before red).
int ansi_colour(int pc_colour);

// The entry of the 256-colour palette nearest to a PC colour 0-15. Only the
// colour cube and the grey ramp (16-255) are chosen from: entries 0-15 are
// whatever the terminal's theme makes them.
int palette256_colour(int pc_colour);

CellStyle style_of(uint8_t attr, ColourDepth depth);

// The SGR sequence that sets `style` from scratch ("\x1b[0;...m").
std::string sgr(const CellStyle& style, ColourDepth depth);
