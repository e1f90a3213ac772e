// What the terminal shows for each CP437 byte: its Unicode character when
// the locale can show it in one column, otherwise a one-column ASCII stand-in
// (box lines as "-", "|" and "+", blocks as "#"), so that every cell of the
// 80 x 25 model takes exactly one terminal column and nothing shifts.
#pragma once

#include <array>
#include <cwchar>

using GlyphTable = std::array<wchar_t, 256>;

// Built for the current locale (call after setlocale).
GlyphTable make_glyph_table();

// The ASCII stand-in for a CP437 byte.
char ascii_stand_in(unsigned char byte);
