/*
 * Turns the screen model into text for a terminal that curses no longer drives. Each row is cut
 * after its last visible cell, then walked cell by cell, with an SGR sequence where the attribute
 * changes and a switch of character set where the glyphs move into or out of line drawing. Colour
 * and set start afresh on each row.
 */
#include "terminal/terminal_final_screen.h"

#include <climits>
#include <cwchar>

namespace {

// The high nibble holds background and blink, so a space in 0x07 can go while one in 0x17 stays as
// a coloured cell.
bool shows_nothing(const Cell& c) {
    const bool blank = c.ch == ' ' || c.ch == 0x00 || c.ch == 0xFF;
    return blank && (c.attr & 0xF0) == 0;
}

void append_glyph(std::string& out, wchar_t glyph) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    size_t n = std::wcrtomb(bytes, glyph, &state);
    if (n == static_cast<size_t>(-1)) out += '?';
    else out.append(bytes, n);
}

}  // namespace

std::string final_screen_text(const ScreenModel& screen, ColourDepth depth, const GlyphTable& glyphs,
                              const LineDrawingSet& line_drawing) {
    std::string out;
    bool enabled = false;
    for (const auto& row : screen.cells) {
        // One past the last visible cell; a blank row gives 0 but still gets its newline, so the
        // rows below keep their places.
        int end = kScreenCols;
        while (end > 0 && shows_nothing(row[end - 1])) --end;
        int attr = -1;
        bool in_set = false;
        for (int col = 0; col < end; ++col) {
            const Cell& c = row[col];
            const Glyph& glyph = glyphs[c.ch];
            if (c.attr != attr && depth != ColourDepth::plain) {
                if (in_set) out += line_drawing.end, in_set = false;   // an SGR reset may leave the set as well
                out += sgr(style_of(c.attr, depth), depth);
            }
            attr = c.attr;
            if (glyph.line_drawing != in_set) {
                if (!enabled) out += line_drawing.enable, enabled = true;
                out += glyph.line_drawing ? line_drawing.start : line_drawing.end;
                in_set = glyph.line_drawing;
            }
            // The mask keeps the index within the 128 entries of byte_for.
            if (glyph.line_drawing) out += line_drawing.byte_for[static_cast<unsigned char>(glyph.ch) & 0x7F];
            else append_glyph(out, glyph.ch);
        }
        if (in_set) out += line_drawing.end;
        out += depth == ColourDepth::plain ? "\n" : "\x1b[0m\n";
    }
    return out;
}
