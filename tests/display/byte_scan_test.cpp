// The byte scans tell what their sets say, byte for byte, in whichever form
// the process runs (the test command runs this file once for each form
// with VARNOKE_BYTE_SCAN set): every length around the blocks' sizes, every
// start within a block, sets of single bytes and of ranges; and so do the
// pairs of bytes that a row's cells are.
#include "display/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(ByteScanTest, TheFormAskedForIsTheOneInUse) {
    const char* asked = std::getenv("VARNOKE_BYTE_SCAN");
    if (!asked) GTEST_SKIP() << "no form asked for";
    const std::string name(byte_scan::form_name(byte_scan::form()));
#if defined(__x86_64__)
    if (std::string(asked) == "avx2" && !__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
#else
    if (std::string(asked) != "portable") GTEST_SKIP() << "only the portable form here";
#endif
    EXPECT_EQ(name, asked);
}

TEST(ByteScanTest, FindAndMarkTellWhatTheSetSays) {
    const ByteSet sets[] = {
        ByteSet{'\n', '\r', '\t', '@', 0x1A},
        ByteSet{'@'},
        ByteSet::outside(0x20, 0x7E),
        ByteSet::outside(0x00, 0xFF, "\x7F"),
        ByteSet::outside(0x20, 0x7E, "<>&"),
        ByteSet{0, ' ', 0xFF}.add_range(0xB0, 0xDF),
        ByteSet{'.', '_'}.add_range('0', '9').add_range('A', 'Z').add_range('a', 'z'),
        ByteSet{0x7F}.add_range(0x00, 0x1F),
        ByteSet{0x80, 0xFF, 0x00},
    };
    std::mt19937 random(11);
    // Bytes near every edge the sets have, and some of any value.
    const std::string near = std::string("\n\r\t@\x1A\x1F !~\x7F\x80\xAF\xB0\xDF\xE0\xFE\xFF./09:AZ[_`az{<>&", 34) + '\0';
    std::vector<uint8_t> bytes(256 + 64);
    for (int round = 0; round < 200; ++round) {
        for (uint8_t& b : bytes) b = random() % 4 ? static_cast<uint8_t>(near[random() % near.size()]) : random() % 256;
        // Mostly plain text, so that the searches go past whole blocks.
        if (round % 2) std::fill(bytes.begin(), bytes.begin() + static_cast<long>(random() % 200), 'x');
        for (const ByteSet& set : sets) {
            for (size_t start : {0u, 1u, 7u, 15u, 31u}) {
                const uint8_t* p = bytes.data() + start;
                for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 48u, 63u, 64u, 65u, 80u, 96u, 127u, 128u}) {
                    size_t first = 0;
                    while (first < n && !set.has(p[first])) ++first;
                    ASSERT_EQ(byte_scan::find(p, n, set), first) << "round " << round << ", n " << n;
                    uint64_t bits[2], expected[2] = {0, 0};
                    for (size_t i = 0; i < n; ++i)
                        if (set.has(p[i])) expected[i / 64] |= uint64_t{1} << (i % 64);
                    byte_scan::mark(p, n, set, bits);
                    ASSERT_EQ(bits[0], expected[0]) << "round " << round << ", n " << n;
                    ASSERT_EQ(bits[1], expected[1]) << "round " << round << ", n " << n;
                    if (n == 32) {
                        ASSERT_EQ(byte_scan::mark32(p, set), expected[0]) << "round " << round;
                    }
                }
                // A long search, past many blocks.
                size_t n = bytes.size() - start;
                size_t first = 0;
                while (first < n && !set.has(p[first])) ++first;
                ASSERT_EQ(byte_scan::find(p, n, set), first) << "round " << round;
            }
        }
    }
}

// Rows' cells taken apart into characters and attributes, made from text,
// and the columns where the attribute changes, at every length a row's
// part may have.
TEST(ByteScanTest, PairsAndChangesTellWhatTheBytesSay) {
    std::mt19937 random(13);
    std::vector<uint8_t> bytes(2 * 128), first(128), second(128), pairs(2 * 128 + 1);
    for (int round = 0; round < 300; ++round) {
        // Runs of one value, as attributes come, and of any.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = i > 0 && random() % 4 ? bytes[i - 1] : static_cast<uint8_t>(random() % (round % 2 ? 256 : 3));
        for (size_t n : {0u, 1u, 2u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 79u, 80u, 81u, 127u, 128u}) {
            byte_scan::split_pairs(bytes.data(), n, first.data(), second.data());
            for (size_t i = 0; i < n; ++i) {
                ASSERT_EQ(first[i], bytes[2 * i]) << "n " << n << " at " << i;
                ASSERT_EQ(second[i], bytes[2 * i + 1]) << "n " << n << " at " << i;
            }
            std::fill(pairs.begin(), pairs.end(), 0xEE);
            byte_scan::pair_with(bytes.data(), n, 0x5A, pairs.data());
            for (size_t i = 0; i < n; ++i) {
                ASSERT_EQ(pairs[2 * i], bytes[i]) << "n " << n << " at " << i;
                ASSERT_EQ(pairs[2 * i + 1], 0x5A) << "n " << n << " at " << i;
            }
            EXPECT_EQ(pairs[2 * n], 0xEE) << "written past " << n << " pairs";
            uint64_t bits[2], expected[2] = {0, 0};
            for (size_t i = 1; i < n; ++i)
                if (bytes[i] != bytes[i - 1]) expected[i / 64] |= uint64_t{1} << (i % 64);
            byte_scan::mark_changes(bytes.data(), n, bits);
            ASSERT_EQ(bits[0], expected[0]) << "round " << round << ", n " << n;
            ASSERT_EQ(bits[1], expected[1]) << "round " << round << ", n " << n;
        }
    }
}

}  // namespace
