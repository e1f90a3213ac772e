#include "display/check_chars.h"

#include <algorithm>

#include "display/byte_scan.h"

namespace check_chars {

namespace {

// Control bytes: each stops a run.
constexpr ByteSet kControls = ByteSet{0x7F}.add_range(0x00, 0x1F);
constexpr ByteSet kAt{'@'};
constexpr ByteSet kWordChars = ByteSet{'.', '_'}.add_range('0', '9').add_range('A', 'Z').add_range('a', 'z');

// Bits 0 to n - 1 (n at most 64).
uint64_t first_bits(size_t n) { return n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1; }

// The stops of the `m` (at most 64) characters from `p + i` on, of the `n`
// from `p`: a control byte, or an "@" that a word character follows (the
// last "@" of the n stops whatever follows it).
uint64_t stops_of(const uint8_t* p, size_t i, size_t m, size_t n) {
    uint64_t controls[2], ats[2], next[2];
    byte_scan::mark(p + i, m, kControls, controls);
    byte_scan::mark(p + i, m, kAt, ats);
    bool last = i + m == n;
    byte_scan::mark(p + i + 1, last ? m - 1 : m, kWordChars, next);
    if (last) next[0] |= uint64_t{1} << (m - 1);
    return controls[0] | (ats[0] & next[0]);
}

}  // namespace

size_t plain_bytes(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i += 64) {
        size_t m = std::min<size_t>(64, n - i);
        if (uint64_t stops = stops_of(p, i, m, n)) return i + static_cast<size_t>(__builtin_ctzll(stops));
    }
    return n;
}

size_t word_length(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i += 64) {
        size_t m = std::min<size_t>(64, n - i);
        uint64_t words[2];
        byte_scan::mark(p + i, m, kWordChars, words);
        if (uint64_t others = ~words[0] & first_bits(m)) return i + static_cast<size_t>(__builtin_ctzll(others));
    }
    return n;
}

void mark(const uint8_t* p, size_t n, uint64_t* stops, uint64_t* words) {
    // The word characters first: an "@" stops where the character after it
    // is one, which is the next bit of the same plane.
    for (size_t i = 0; i < n; i += 64) {
        uint64_t w[2];
        byte_scan::mark(p + i, std::min<size_t>(64, n - i), kWordChars, w);
        words[i >> 6] |= w[0];
    }
    for (size_t i = 0; i < n; i += 64) {
        size_t m = std::min<size_t>(64, n - i);
        bool last = i + m == n;
        uint64_t controls[2], ats[2];
        byte_scan::mark(p + i, m, kControls, controls);
        byte_scan::mark(p + i, m, kAt, ats);
        uint64_t next = words[i >> 6] >> 1;
        if (last) next |= uint64_t{1} << (m - 1);   // the last "@" stops whatever follows it
        else next |= words[(i >> 6) + 1] << 63;
        stops[i >> 6] |= controls[0] | (ats[0] & next);
    }
}

}  // namespace check_chars
