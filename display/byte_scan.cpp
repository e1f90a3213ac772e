#include "display/byte_scan.h"

#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace byte_scan {
namespace {

size_t find_portable(const uint8_t* p, size_t n, const ByteSet& set) {
    size_t i = 0;
    while (i < n && !set.has(p[i])) ++i;
    return i;
}

void mark_portable(const uint8_t* p, size_t n, const ByteSet& set, uint64_t (&bits)[2]) {
    bits[0] = bits[1] = 0;
    for (size_t i = 0; i < n; ++i)
        if (set.has(p[i])) bits[i >> 6] |= uint64_t{1} << (i & 63);
}

#if defined(__x86_64__)

// 0xFF in each byte of the 16 at `p` that is in `set`. Unsigned ranges:
// v - low is at most high - low.
__m128i hits_sse2(const uint8_t* p, const ByteSet& set) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_setzero_si128();
    for (size_t i = 0; i < set.byte_count(); ++i)
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(set.byte(i)))));
    for (size_t i = 0; i < set.range_count(); ++i) {
        __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(set.low(i))));
        __m128i span = _mm_set1_epi8(static_cast<char>(set.high(i) - set.low(i)));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_min_epu8(d, span), d));
    }
    return hit;
}

size_t find_sse2(const uint8_t* p, size_t n, const ByteSet& set) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits_sse2(p + i, set))))
            return i + static_cast<size_t>(__builtin_ctz(mask));
    return i + find_portable(p + i, n - i, set);
}

void mark_sse2(const uint8_t* p, size_t n, const ByteSet& set, uint64_t (&bits)[2]) {
    uint64_t words[2] = {0, 0};
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        words[i >> 6] |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hits_sse2(p + i, set)))} << (i & 63);
    for (; i < n; ++i)
        if (set.has(p[i])) words[i >> 6] |= uint64_t{1} << (i & 63);
    bits[0] = words[0];
    bits[1] = words[1];
}

#define VK_AVX2 __attribute__((target("avx2")))

VK_AVX2 __m256i hits_avx2(const uint8_t* p, const ByteSet& set) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i hit = _mm256_setzero_si256();
    for (size_t i = 0; i < set.byte_count(); ++i)
        hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(set.byte(i)))));
    for (size_t i = 0; i < set.range_count(); ++i) {
        __m256i d = _mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(set.low(i))));
        __m256i span = _mm256_set1_epi8(static_cast<char>(set.high(i) - set.low(i)));
        hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(_mm256_min_epu8(d, span), d));
    }
    return hit;
}

VK_AVX2 size_t find_avx2(const uint8_t* p, size_t n, const ByteSet& set) {
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        if (uint32_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(hits_avx2(p + i, set))))
            return i + static_cast<size_t>(__builtin_ctz(mask));
    return i + find_sse2(p + i, n - i, set);
}

VK_AVX2 void mark_avx2(const uint8_t* p, size_t n, const ByteSet& set, uint64_t (&bits)[2]) {
    uint64_t words[2] = {0, 0};
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        words[i >> 6] |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(hits_avx2(p + i, set)))} << (i & 63);
    if (i < n) {
        uint64_t rest[2];
        mark_sse2(p + i, n - i, set, rest);
        words[i >> 6] |= rest[0] << (i & 63);   // i is a multiple of 32 and the rest under 32
    }
    bits[0] = words[0];
    bits[1] = words[1];
}

#undef VK_AVX2
#endif

struct Functions {
    Form form;
    size_t (*find)(const uint8_t*, size_t, const ByteSet&);
    void (*mark)(const uint8_t*, size_t, const ByteSet&, uint64_t (&)[2]);
};

Functions chosen() {
    const Functions portable{Form::portable, find_portable, mark_portable};
#if defined(__x86_64__)
    const Functions sse2{Form::sse2, find_sse2, mark_sse2};
    const Functions avx2{Form::avx2, find_avx2, mark_avx2};
    const bool has_avx2 = __builtin_cpu_supports("avx2");
    const char* forced = std::getenv("VARNOKE_BYTE_SCAN");
    if (forced && std::strcmp(forced, "portable") == 0) return portable;
    if (forced && std::strcmp(forced, "sse2") == 0) return sse2;
    return has_avx2 ? avx2 : sse2;   // a form the processor lacks is not forced
#else
    return portable;
#endif
}

const Functions kChosen = chosen();

}  // namespace

Form form() { return kChosen.form; }

std::string_view form_name(Form f) {
    switch (f) {
        case Form::portable: return "portable";
        case Form::sse2: return "sse2";
        case Form::avx2: return "avx2";
    }
    return "?";
}

size_t find(const uint8_t* p, size_t n, const ByteSet& set) { return kChosen.find(p, n, set); }

void mark(const uint8_t* p, size_t n, const ByteSet& set, uint64_t (&bits)[2]) { kChosen.mark(p, n, set, bits); }

}  // namespace byte_scan
