#include "terminal/terminal_colours.h"

#include <array>

#include "kit/pc_colours.h"

namespace {

constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The xterm palette above 15: a 6 x 6 x 6 cube on these levels, then 24
// greys from 8 to 238 in steps of 10.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

constexpr int channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

constexpr uint32_t palette256_rgb(int index) {
    if (index >= 232) {
        const uint32_t g = static_cast<uint32_t>(8 + 10 * (index - 232));
        return g << 16 | g << 8 | g;
    }
    const int cube = index - 16;
    auto level = [](int n) { return static_cast<uint32_t>(kCubeLevels[n]); };
    return level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6);
}

// Distance weighted for the eye ("redmean"): close enough to perceptual for
// choosing among a few hundred fixed colours.
constexpr long distance(uint32_t a, uint32_t b) {
    const long r = channel(a, 16) - channel(b, 16), g = channel(a, 8) - channel(b, 8), bl = channel(a, 0) - channel(b, 0);
    const long mean = (channel(a, 16) + channel(b, 16)) / 2;
    return ((512 + mean) * r * r >> 8) + 4 * g * g + ((767 - mean) * bl * bl >> 8);
}

// The nearest palette entry of each PC colour, worked out while compiling.
constexpr std::array<int, 16> kVgaOn256 = [] {
    std::array<int, 16> nearest{};
    for (int pc = 0; pc < 16; ++pc) {
        int best = 16;
        for (int i = 17; i < 256; ++i)
            if (distance(palette256_rgb(i), kVgaPalette[pc]) < distance(palette256_rgb(best), kVgaPalette[pc]))
                best = i;
        nearest[pc] = best;
    }
    return nearest;
}();

int luminance(int pc_colour) {
    const uint32_t c = kVgaPalette[pc_colour & 15];
    return 299 * channel(c, 16) + 587 * channel(c, 8) + 114 * channel(c, 0);
}

// Without colours, the cells the PC marks by a dark foreground on a lighter
// background (the field being edited, the selected reference in help, the
// text of a grey box) are shown in reverse video, and bright foregrounds in
// bold; dark grey, the shadow's colour, is not made bold.
CellStyle monochrome(int fg, int bg) {
    CellStyle s;
    s.reverse = luminance(bg) > luminance(fg);
    s.bold = fg > 8;
    return s;
}

}  // namespace

uint32_t vga_rgb(int pc_colour) { return kVgaPalette[pc_colour & 15]; }

int ansi_colour(int pc_colour) { return kPcToAnsi[pc_colour & 7]; }

int palette256_colour(int pc_colour) { return kVgaOn256[pc_colour & 15]; }

CellStyle style_of(uint8_t attr, ColourDepth depth) {
    const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    const bool bright = fg >= 8;
    CellStyle s;
    switch (depth) {
        case ColourDepth::plain:
            return s;
        case ColourDepth::none:
            s = monochrome(fg, bg);
            break;
        // With eight or sixteen colours each PC colour keeps an ANSI colour of
        // its own: the nearest one that no other PC colour takes. Brown thus
        // stays apart from red on ANSI 3, which the Linux console shows as
        // the VGA's brown and xterm-like terminals as a dark yellow.
        case ColourDepth::eight:
            s.fg = ansi_colour(fg), s.bg = ansi_colour(bg), s.bold = bright;
            break;
        case ColourDepth::sixteen:
            s.fg = ansi_colour(fg) + (bright ? 8 : 0), s.bg = ansi_colour(bg);
            break;
        case ColourDepth::palette256:
            s.fg = palette256_colour(fg), s.bg = palette256_colour(bg);
            break;
        case ColourDepth::direct:
            s.fg = static_cast<int>(vga_rgb(fg)), s.bg = static_cast<int>(vga_rgb(bg));
            break;
    }
    s.blink = (attr & 0x80) != 0;
    return s;
}

std::string sgr(const CellStyle& style, ColourDepth depth) {
    std::string out = "\x1b[0";
    if (style.bold) out += ";1";
    if (style.blink) out += ";5";
    if (style.reverse) out += ";7";
    auto colour = [&](int c, int base, int bright_base) {
        if (c < 0) return;
        if (depth == ColourDepth::direct)
            out += ";" + std::to_string(base + 8) + ";2;" + std::to_string(channel(static_cast<uint32_t>(c), 16)) + ";" +
                   std::to_string(channel(static_cast<uint32_t>(c), 8)) + ";" + std::to_string(channel(static_cast<uint32_t>(c), 0));
        else if (depth == ColourDepth::palette256)
            out += ";" + std::to_string(base + 8) + ";5;" + std::to_string(c);
        else if (c >= 8)
            out += ";" + std::to_string(bright_base + c - 8);
        else
            out += ";" + std::to_string(base + c);
    };
    colour(style.fg, 30, 90);
    colour(style.bg, 40, 100);
    return out + "m";
}
