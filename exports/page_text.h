// A row of the caller's screen as plain text, what a screen reader or a
// message base takes: UTF-8, the PC's box lines, shades and blocks as
// blanks (they draw pictures, not words), control bytes as the PC's symbols
// as the UTF-8 export shows them.
#pragma once

#include <string>
#include <string_view>

#include "display/page_summary.h"

// The row's text, trimmed at its end only.
std::string row_text(const ScreenRow& cells);

// The most bytes of text a row gives: three for each cell's glyph.
inline constexpr size_t kRowTextMost = 3 * kScreenCols;
// The room row_text_into needs at `out`: the text, and the four bytes its
// glyph copies write at once, past the last glyph's three.
inline constexpr size_t kRowTextRoom = kRowTextMost + 4;
// The same text written at `out`, which has kRowTextRoom bytes; returns its length.
size_t row_text_into(const ScreenRow& cells, char* out);

// CP437 text (a board name) as UTF-8, every byte as the PC shows it.
std::string cp437_text_utf8(std::string_view bytes);

// `text` with its blanks runs made one and its ends trimmed.
std::string collapse_blanks(std::string_view text);
