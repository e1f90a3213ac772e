// Bytes looked at many at a time: the viewer's scans and exports meet a
// billion of them, most of them plain text. Two questions are asked of a
// run of bytes: where the next byte of a set is, and which bytes of a block
// are in a set (or differ from the byte before); and a row's cells, pairs
// of bytes, are taken apart into their two planes or made from text. Each has a portable form, an SSE2 form and an AVX2 form;
// the best the processor has is chosen once, at start-up, and the
// environment variable VARNOKE_BYTE_SCAN (portable, sse2 or avx2) forces
// one, so that every form can be run and compared on the same machine.
// Every form gives the same answers; only the speed differs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// A set of bytes: a few single bytes and a few ranges.
class ByteSet {
public:
    static constexpr size_t kMostBytes = 8;
    static constexpr size_t kMostRanges = 3;

    constexpr ByteSet() = default;
    constexpr ByteSet(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) add(b);
    }
    constexpr ByteSet& add(uint8_t b) {
        bytes_[byte_count_++] = b;
        return *this;
    }
    constexpr ByteSet& add_range(uint8_t low, uint8_t high) {
        lows_[range_count_] = low;
        highs_[range_count_++] = high;
        return *this;
    }
    // Every byte outside low..high, and the bytes of `also`.
    static constexpr ByteSet outside(uint8_t low, uint8_t high, std::string_view also = {}) {
        ByteSet set;
        if (low > 0) set.add_range(0, static_cast<uint8_t>(low - 1));
        if (high < 0xFF) set.add_range(static_cast<uint8_t>(high + 1), 0xFF);
        for (char c : also) set.add(static_cast<uint8_t>(c));
        return set;
    }

    constexpr bool has(uint8_t b) const {
        for (size_t i = 0; i < byte_count_; ++i)
            if (bytes_[i] == b) return true;
        for (size_t i = 0; i < range_count_; ++i)
            if (b >= lows_[i] && b <= highs_[i]) return true;
        return false;
    }

    size_t byte_count() const { return byte_count_; }
    uint8_t byte(size_t i) const { return bytes_[i]; }
    size_t range_count() const { return range_count_; }
    uint8_t low(size_t i) const { return lows_[i]; }
    uint8_t high(size_t i) const { return highs_[i]; }

private:
    std::array<uint8_t, kMostBytes> bytes_{};
    std::array<uint8_t, kMostRanges> lows_{}, highs_{};
    size_t byte_count_ = 0, range_count_ = 0;
};

namespace byte_scan {

enum class Form { portable, sse2, avx2 };

// The form in use.
Form form();
std::string_view form_name(Form form);

// How many of the `n` bytes from `p` on come before the first byte of
// `set`: `n` when none is in it.
size_t find(const uint8_t* p, size_t n, const ByteSet& set);

// A bit for each of the `n` bytes (at most 128) from `p` on that is in
// `set`: byte i is bit i % 64 of bits[i / 64]; bits past the n are 0.
void mark(const uint8_t* p, size_t n, const ByteSet& set, uint64_t (&bits)[2]);

// A bit for each of the `n` bytes (at most 128) from `p` on that differs
// from the byte before it, as mark() sets them; bit 0 is never set.
void mark_changes(const uint8_t* p, size_t n, uint64_t (&bits)[2]);

// The `n` pairs of bytes from `pairs` on: the first of each to `first`, the
// second to `second`.
void split_pairs(const uint8_t* pairs, size_t n, uint8_t* first, uint8_t* second);

// The `n` bytes from `p` on as pairs at `pairs`, each the byte and `second`.
void pair_with(const uint8_t* p, size_t n, uint8_t second, uint8_t* pairs);

// The bits of the 32 bytes from `p` on that are in `set`: mark() of a
// block of 32, the scanner's stride.
uint32_t mark32(const uint8_t* p, const ByteSet& set);

}  // namespace byte_scan
