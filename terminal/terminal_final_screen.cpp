#include "terminal/terminal_final_screen.h"

#include <climits>
#include <cwchar>

namespace {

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

std::string final_screen_text(const ScreenModel& screen, ColourDepth depth, const GlyphTable& glyphs) {
    std::string out;
    for (const auto& row : screen.cells) {
        int end = kScreenCols;
        while (end > 0 && shows_nothing(row[end - 1])) --end;
        int attr = -1;
        for (int col = 0; col < end; ++col) {
            const Cell& c = row[col];
            if (c.attr != attr && depth != ColourDepth::plain) out += sgr(style_of(c.attr, depth));
            attr = c.attr;
            append_glyph(out, glyphs[c.ch]);
        }
        out += depth == ColourDepth::plain ? "\n" : "\x1b[0m\n";
    }
    return out;
}
