// The marks that --check's reader makes must tell what the scan's
// own searches tell, at every position: where a chunk of the file ends
// decides which of the two the scan uses.
#include "display/check_chars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bytes that sit on each side of every decision: "@" before and after word
// characters and their neighbours in the byte order, control bytes, 0x7F,
// bytes above 0x7F.
const std::string kAlphabet = std::string("@@@aZz09._-/ :`{[\t\n\x1B\x7F\x80\xFF") + '\0';

std::string random_bytes(uint32_t& seed, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        s += kAlphabet[(seed >> 16) % kAlphabet.size()];
    }
    return s;
}

TEST(CheckCharsTest, MarksTellWhatTheSearchesTell) {
    uint32_t seed = 7;
    for (size_t n : {1u, 2u, 16u, 17u, 63u, 64u, 65u, 200u, 1000u}) {
        for (int round = 0; round < 20; ++round) {
            const std::string text = random_bytes(seed, n);
            const auto* p = reinterpret_cast<const uint8_t*>(text.data());
            std::vector<uint64_t> stops(n / 64 + 2), words(n / 64 + 2);
            check_chars::mark(p, n, stops.data(), words.data());
            for (size_t i = 0; i < n; ++i) {
                uint64_t stop_bits = check_chars::marks_from(stops.data(), i);
                size_t run = std::min<size_t>(stop_bits ? __builtin_ctzll(stop_bits) : 64, n - i);
                if (run < 64) {
                    EXPECT_EQ(run, check_chars::plain_bytes(p + i, n - i)) << "n " << n << " at " << i;
                }
                uint64_t others = ~check_chars::marks_from(words.data(), i);
                size_t limit = std::min<size_t>(32, n - i);
                size_t word = others ? std::min<size_t>(__builtin_ctzll(others), limit) : limit;
                EXPECT_EQ(word, check_chars::word_length(p + i, limit)) << "n " << n << " at " << i;
            }
            // Nothing is marked past the last character.
            for (size_t w = 0; w < stops.size(); ++w) {
                uint64_t past = n >= 64 * (w + 1) ? 0 : n <= 64 * w ? ~uint64_t{0} : ~uint64_t{0} << (n - 64 * w);
                EXPECT_EQ(stops[w] & past, 0u) << "n " << n;
                EXPECT_EQ(words[w] & past, 0u) << "n " << n;
            }
        }
    }
}

}  // namespace
