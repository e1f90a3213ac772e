#include "terminal/terminal_colours.h"

namespace {
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Without colours, light backgrounds (green, cyan, brown, light grey) are
// shown in reverse video so that windows still stand out from the screen.
bool light_background(int pc_bg) { return pc_bg == 2 || pc_bg == 3 || pc_bg == 6 || pc_bg == 7; }
}  // namespace

int ansi_colour(int pc_colour) { return kPcToAnsi[pc_colour & 7]; }

CellStyle style_of(uint8_t attr, ColourDepth depth) {
    const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    const bool bright = fg >= 8;
    CellStyle s;
    s.blink = (attr & 0x80) != 0;
    switch (depth) {
        case ColourDepth::plain:
            s.blink = false;
            break;
        case ColourDepth::none:
            s.bold = bright;
            s.reverse = light_background(bg);
            break;
        case ColourDepth::eight:
            s.fg = ansi_colour(fg), s.bg = ansi_colour(bg), s.bold = bright;
            break;
        case ColourDepth::sixteen:
            s.fg = ansi_colour(fg) + (bright ? 8 : 0), s.bg = ansi_colour(bg);
            break;
    }
    return s;
}

std::string sgr(const CellStyle& style) {
    std::string out = "\x1b[0";
    if (style.bold) out += ";1";
    if (style.blink) out += ";5";
    if (style.reverse) out += ";7";
    if (style.fg >= 8) out += ";" + std::to_string(90 + style.fg - 8);
    else if (style.fg >= 0) out += ";" + std::to_string(30 + style.fg);
    if (style.bg >= 0) out += ";" + std::to_string(40 + style.bg);
    return out + "m";
}
