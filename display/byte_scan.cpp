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

uint32_t mark32_portable(const uint8_t* p, const ByteSet& set) {
    uint32_t bits = 0;
    for (unsigned i = 0; i < 32; ++i) bits |= uint32_t{set.has(p[i])} << i;
    return bits;
}

void mark_portable(const uint8_t* p, size_t n, const ByteSet& set, uint64_t (&bits)[2]) {
    bits[0] = bits[1] = 0;
    for (size_t i = 0; i < n; ++i)
        if (set.has(p[i])) bits[i >> 6] |= uint64_t{1} << (i & 63);
}

void mark_changes_portable(const uint8_t* p, size_t n, uint64_t (&bits)[2]) {
    bits[0] = bits[1] = 0;
    for (size_t i = 1; i < n; ++i) bits[i >> 6] |= uint64_t{p[i] != p[i - 1]} << (i & 63);
}

void split_pairs_portable(const uint8_t* pairs, size_t n, uint8_t* first, uint8_t* second) {
    for (size_t i = 0; i < n; ++i) first[i] = pairs[2 * i], second[i] = pairs[2 * i + 1];
}

void pair_with_portable(const uint8_t* p, size_t n, uint8_t second, uint8_t* pairs) {
    for (size_t i = 0; i < n; ++i) pairs[2 * i] = p[i], pairs[2 * i + 1] = second;
}

#if defined(__x86_64__)

void mark_changes_sse2(const uint8_t* p, size_t n, uint64_t (&bits)[2]) {
    uint64_t words[2] = {0, 0};
    size_t i = 0;
    // Whole blocks, each byte beside the one before it shifted in from the
    // registers (byte 0 beside itself): a load one byte off the stores that
    // just wrote the bytes would wait for them.
    __m128i block_before = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (i == 0) block_before = _mm_slli_si128(here, 15);
        __m128i before = _mm_or_si128(_mm_slli_si128(here, 1), _mm_srli_si128(block_before, 15));
        uint64_t diff = static_cast<uint16_t>(~_mm_movemask_epi8(_mm_cmpeq_epi8(here, before)));
        words[i >> 6] |= diff << (i & 63);   // a block of 16 at a multiple of 16 never straddles the words
        block_before = here;
    }
    for (i = i == 0 ? 1 : i; i < n; ++i) words[i >> 6] |= uint64_t{p[i] != p[i - 1]} << (i & 63);
    bits[0] = words[0];
    bits[1] = words[1];
}

void split_pairs_sse2(const uint8_t* pairs, size_t n, uint8_t* first, uint8_t* second) {
    const __m128i low_bytes = _mm_set1_epi16(0x00FF);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 2 * i));
        __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 2 * i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(first + i),
                         _mm_packus_epi16(_mm_and_si128(lo, low_bytes), _mm_and_si128(hi, low_bytes)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(second + i),
                         _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
    }
    split_pairs_portable(pairs + 2 * i, n - i, first + i, second + i);
}

void pair_with_sse2(const uint8_t* p, size_t n, uint8_t second, uint8_t* pairs) {
    const __m128i with = _mm_set1_epi8(static_cast<char>(second));
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + 2 * i), _mm_unpacklo_epi8(v, with));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + 2 * i + 16), _mm_unpackhi_epi8(v, with));
    }
    pair_with_portable(p + i, n - i, second, pairs + 2 * i);
}

// 0xFF in each byte of the 16 at `p` that is in `set`. Unsigned ranges:
// v - low is at most high - low.
[[gnu::always_inline]] inline __m128i hits_sse2(const uint8_t* p, const ByteSet& set) {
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

uint32_t mark32_sse2(const uint8_t* p, const ByteSet& set) {
    return static_cast<uint32_t>(_mm_movemask_epi8(hits_sse2(p, set))) |
           static_cast<uint32_t>(_mm_movemask_epi8(hits_sse2(p + 16, set))) << 16;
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

[[gnu::always_inline]] VK_AVX2 inline __m256i hits_avx2(const uint8_t* p, const ByteSet& set) {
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

VK_AVX2 uint32_t mark32_avx2(const uint8_t* p, const ByteSet& set) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(hits_avx2(p, set)));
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
    uint32_t (*mark32)(const uint8_t*, const ByteSet&);
    void (*mark_changes)(const uint8_t*, size_t, uint64_t (&)[2]);
    void (*split_pairs)(const uint8_t*, size_t, uint8_t*, uint8_t*);
    void (*pair_with)(const uint8_t*, size_t, uint8_t, uint8_t*);
};

Functions chosen() {
    const Functions portable{Form::portable, find_portable, mark_portable, mark32_portable, mark_changes_portable, split_pairs_portable,
                             pair_with_portable};
#if defined(__x86_64__)
    // A row is 80 cells: AVX2 has little to add to SSE2 in taking one apart.
    const Functions sse2{Form::sse2, find_sse2, mark_sse2, mark32_sse2, mark_changes_sse2, split_pairs_sse2, pair_with_sse2};
    const Functions avx2{Form::avx2, find_avx2, mark_avx2, mark32_avx2, mark_changes_sse2, split_pairs_sse2, pair_with_sse2};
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

uint32_t mark32(const uint8_t* p, const ByteSet& set) { return kChosen.mark32(p, set); }

void mark_changes(const uint8_t* p, size_t n, uint64_t (&bits)[2]) { kChosen.mark_changes(p, n, bits); }

void split_pairs(const uint8_t* pairs, size_t n, uint8_t* first, uint8_t* second) {
    kChosen.split_pairs(pairs, n, first, second);
}

void pair_with(const uint8_t* p, size_t n, uint8_t second, uint8_t* pairs) { kChosen.pair_with(p, n, second, pairs); }

}  // namespace byte_scan
