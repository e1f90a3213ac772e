#include "kit/utf8_as_cp437.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool continuation(uint8_t c) { return (c & 0xC0) == 0x80; }

// The length of the sequence that `p` starts, when it is one of those that
// count (see the header); 0 otherwise. `left` bytes may be read from `p`.
size_t sequence_at(const uint8_t* p, size_t left) {
    switch (p[0]) {
        case 0xC2:
        case 0xC3: return left >= 2 && p[1] >= 0x80 && p[1] < 0xB0 ? 2 : 0;
        case 0xE2: return left >= 3 && continuation(p[1]) && continuation(p[2]) ? 3 : 0;
        case 0xEF: return left >= 3 && p[1] == 0xBB && p[2] == 0xBF ? 3 : 0;
        case 0xF0:
            return left >= 4 && p[1] == 0x9F && continuation(p[2]) && continuation(p[3]) ? 4 : 0;
        default: return 0;
    }
}

bool may_start(uint8_t c) { return c == 0xC2 || c == 0xC3 || c == 0xE2 || c == 0xEF || c == 0xF0; }

#if defined(__SSE2__)
// The bytes of 16 that may start a sequence, each compared with the five.
int may_start_bits(const uint8_t* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto is = [&](uint8_t c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c))); };
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_or_si128(is(0xC2), is(0xC3)), is(0xE2)),
                                          _mm_or_si128(is(0xEF), is(0xF0))));
}
#endif

}  // namespace

bool may_hold_utf8_as_cp437(const uint8_t* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16)
        if (may_start_bits(p + i) != 0) return true;
#endif
    for (; i < n; ++i)
        if (may_start(p[i])) return true;
    return false;
}

size_t find_utf8_as_cp437(const uint8_t* p, size_t n, const uint8_t* end) {
    size_t i = 0;
#if defined(__SSE2__)
    // Most runs of a newsletter hold no byte that may start one.
    while (i + 16 <= n && may_start_bits(p + i) == 0) i += 16;
#endif
    for (; i < n; ++i)
        if (may_start(p[i]) && sequence_at(p + i, static_cast<size_t>(end - (p + i))) > 0) return i;
    return n;
}
