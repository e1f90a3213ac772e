// How a row of the caller's screen is written out by the exports: 79 columns
// always, so that a line fills the width of a newsletter page and nothing
// wraps at the 80th; the 80th only when something was written there. And
// the helpers that let an export write most cells many at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "display/display_scanner.h"

int export_width(const ScreenRow& row);

// How many of the first `n` cells are in `attr` and hold a byte from `low`
// to `high` that is none of the bytes of `excluded`: cells an export can
// write as their bytes, one after the other.
int plain_cells(const Cell* cells, int n, uint8_t attr, uint8_t low, uint8_t high, std::string_view excluded = {});

// The characters of `n` cells, one byte each.
void put_chars(char* out, const Cell* cells, int n);

// A row taken apart for writing: its characters, its attributes, and where
// each run of one attribute starts. Most exports write a row as runs.
struct RowParts {
    int width = 0;                        // export_width of the row
    uint8_t chars[kScreenCols + 16];      // past the row: room for whole 16-byte loads
    uint8_t attrs[kScreenCols + 16];
    uint64_t starts[2] = {0, 0};          // bit c (of 128): a run starts at column c

    // No character of the row's width lies outside `low` to `high`.
    bool within(uint8_t low, uint8_t high) const;

    // The column after the run that starts at `col`.
    int run_end(int col) const {
        for (int c = col + 1; c < width;) {
            uint64_t bits = starts[c >> 6] >> (c & 63);
            if (bits) return std::min(width, c + __builtin_ctzll(bits));
            c = (c | 63) + 1;
        }
        return width;
    }
};
void split_row(const ScreenRow& row, RowParts& parts);

// A bit for each column (of 128) of a row taken apart.
struct ColumnBits {
    uint64_t bits[2] = {0, 0};
    // Any of the columns [from, to) set.
    bool any(int from, int to) const {
        auto word = [&](int w) {
            int lo = std::max(from - 64 * w, 0), hi = std::min(to - 64 * w, 64);
            if (lo >= hi) return uint64_t{0};
            uint64_t below_hi = hi == 64 ? ~uint64_t{0} : (uint64_t{1} << hi) - 1;
            return bits[w] & below_hi & ~((uint64_t{1} << lo) - 1);
        };
        return (word(0) | word(1)) != 0;
    }
};

// The columns whose character lies outside `low` to `high` or is one of the
// bytes of `excluded`: those an export cannot write as they are. Read in
// the blocks split_row stored them in, so that every load is one store's
// bytes and need not wait for the stores to reach the cache.
ColumnBits chars_outside(const RowParts& parts, uint8_t low, uint8_t high, std::string_view excluded = {});
// The columns that hold one of the bytes of `chars` (at most 8), read the
// same way.
ColumnBits chars_are(const RowParts& parts, std::string_view chars);

// True when each of the `n` characters lies from `low` to `high` and is none
// of the bytes of `excluded`: they can go out as they are.
bool all_within(const uint8_t* chars, int n, uint8_t low, uint8_t high, std::string_view excluded = {});
