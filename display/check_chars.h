// The characters of a display file as `varnok-view --check` sorts them:
// which bytes are text that starts nothing, which make the word of a
// "@word@", and the marks its reader makes for each chunk of characters so
// that the scan looks them up instead of looking at the bytes again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace check_chars {

// The characters of a "@word@": ASCII letters and digits, "." and "_".
inline constexpr std::array<bool, 256> kWordChar = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x80; ++c)
        t[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '_';
    return t;
}();

inline constexpr std::array<bool, 256> kHex = [] {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] = true;
    for (int c = 'A'; c <= 'F'; ++c) t[c] = t[c + 32] = true;
    return t;
}();
inline bool hex_char(int c) { return c >= 0 && c < 0x100 && kHex[c]; }

// How many bytes from `p` on (at most `n`) draw a cell each and start
// nothing, many at a time: text, and the "@"s that no word character follows
// (every code, and every word that may be one, starts with one). An "@" at
// the end of the `n` is left for a look-ahead to tell.
size_t plain_bytes(const uint8_t* p, size_t n);

// How many of the `n` bytes from `p` on are kWordChar, many at a time.
size_t word_length(const uint8_t* p, size_t n);

// The marks of the `n` characters from `p` on, a bit for each in two
// planes (bit i of word i / 64 for p[i]; the words must be 0 before):
// kStops where plain_bytes' runs stop (a control byte, or an "@" that a
// word character follows; the last "@" stops whatever follows it), kWords
// where the character is kWordChar. The reader's marker.
enum Plane { kStops = 0, kWords = 1 };
void mark(const uint8_t* p, size_t n, uint64_t* stops, uint64_t* words);

// The 64 marks of a plane from bit `i` on (0 past the last marked).
inline uint64_t marks_from(const uint64_t* plane, size_t i) {
    unsigned shift = i & 63;
    uint64_t bits = plane[i >> 6] >> shift;
    return shift ? bits | plane[(i >> 6) + 1] << (64 - shift) : bits;
}

}  // namespace check_chars
