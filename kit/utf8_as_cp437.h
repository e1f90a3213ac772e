// Text in a CP437 file that looks like UTF-8 read as CP437: the bytes that
// UTF-8 gives an accented letter, a dash or a quote, an emoji, shown as
// CP437 ("é" as "├⌐", "—" as "ΓÇö"). The newsletter holds CP437; such bytes
// mean that a UTF-8 text reached it unconverted.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the first such sequence starts among the `n` bytes from `p` on, or
// `n` when none does. A sequence may end past the `n`, up to `end`. Only
// sequences that CP437 text and art hardly ever hold count: a Latin-1
// letter or sign other than those whose second byte reads as a shade or box
// character ("├┤" is art, and "ô" in UTF-8), anything from U+2000 to U+2FFF
// (punctuation, symbols, box drawing in UTF-8), the byte order mark, and
// emoji.
size_t find_utf8_as_cp437(const uint8_t* p, size_t n, const uint8_t* end);

// Whether any of the `n` bytes from `p` on is one that such a sequence
// starts with: a quick test before find_utf8_as_cp437, 16 bytes at a time.
bool may_hold_utf8_as_cp437(const uint8_t* p, size_t n);
