#include "viewer/check_chars.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace check_chars {

namespace {

// Bytes that draw one cell and start nothing, but for "@".
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = (b >= 0x20 && b != '@' && b != 0x7F);
    return t;
}();

bool stops_at(const uint8_t* p, size_t i, size_t n) {
    return !kPlain[p[i]] && (p[i] != '@' || i + 1 == n || kWordChar[p[i + 1]]);
}

#if defined(__SSE2__)
// Which of the 16 bytes are kWordChar.
__m128i word_chars(__m128i v) {
    // Unsigned x <= limit, as SSE2 has it: min(x, limit) == x.
    auto at_most = [](__m128i x, char limit) { return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(limit)), x); };
    __m128i digit = at_most(_mm_sub_epi8(v, _mm_set1_epi8('0')), 9);
    __m128i letter = at_most(_mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')), 25);
    __m128i mark = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')), _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
    return _mm_or_si128(_mm_or_si128(digit, letter), mark);
}

// Which of the 16 bytes `v` stop a run, `next` the 16 bytes one on: below
// 0x20 (signed, so 0x80 and above are plain), 0x7F, or an "@" before a word
// character.
__m128i stops_in(__m128i v, __m128i next) {
    const __m128i sign = _mm_set1_epi8(static_cast<char>(0x80));
    __m128i low = _mm_cmplt_epi8(_mm_xor_si128(v, sign), _mm_xor_si128(_mm_set1_epi8(0x20), sign));
    __m128i code = _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('@')), word_chars(next));
    return _mm_or_si128(_mm_or_si128(low, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F))), code);
}

__m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
uint64_t bits_of(__m128i v) { return static_cast<uint16_t>(_mm_movemask_epi8(v)); }
#endif

}  // namespace

size_t plain_bytes(const uint8_t* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 17 <= n; i += 16)
        if (uint64_t stops = bits_of(stops_in(load(p + i), load(p + i + 1))))
            return i + static_cast<size_t>(__builtin_ctzll(stops));
#endif
    while (i < n && !stops_at(p, i, n)) ++i;
    return i;
}

size_t word_length(const uint8_t* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // A hit in the blocks is the answer: no byte of it looked at again.
    for (; i + 16 <= n; i += 16)
        if (uint64_t others = bits_of(word_chars(load(p + i))) ^ 0xFFFF)
            return i + static_cast<size_t>(__builtin_ctzll(others));
#endif
    while (i < n && kWordChar[p[i]]) ++i;
    return i;
}

void mark(const uint8_t* p, size_t n, uint64_t* stops, uint64_t* words) {
    size_t i = 0;
#if defined(__SSE2__)
    // Whole blocks with the byte after them: the last byte is told alone.
    for (; i + 17 <= n; i += 16) {
        __m128i v = load(p + i);
        stops[i >> 6] |= bits_of(stops_in(v, load(p + i + 1))) << (i & 63);
        words[i >> 6] |= bits_of(word_chars(v)) << (i & 63);
    }
#endif
    for (; i < n; ++i) {
        stops[i >> 6] |= uint64_t{stops_at(p, i, n)} << (i & 63);
        words[i >> 6] |= uint64_t{kWordChar[p[i]]} << (i & 63);
    }
}

}  // namespace check_chars
