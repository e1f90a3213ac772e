// UTF-8 display files (a package's .utf8 files, UTF-8 ANSI art) read as the
// CP437 characters they show, one character at a time among the codes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The UTF-8 character at the start of `s` (its first byte 0x80 or above)
// appended to `cp437` as the characters that show it: its CP437 glyph's
// byte, those at control positions too (a UTF-8 file shows the smiley where
// CP437 art has 0x01), or else its plain form, or "?" for a broken
// sequence. Returns the bytes taken; 0 when the sequence goes on past `s`
// and `final` says more may come.
size_t take_utf8_glyph(std::string_view s, bool final, std::string& cp437);
