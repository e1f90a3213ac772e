#include "exports/export_rows.h"

#include <algorithm>
#include <cstring>

#include "display/byte_scan.h"

int export_width(const ScreenRow& row) {
    constexpr Cell kBlank{' ', kScreenAttr};
    return row[kScreenCols - 1] == kBlank ? kScreenCols - 1 : kScreenCols;
}

namespace {

bool plain(const Cell& c, uint8_t attr, uint8_t low, uint8_t high, std::string_view excluded) {
    if (c.attr != attr || c.ch < low || c.ch > high) return false;
    for (char x : excluded)
        if (c.ch == static_cast<uint8_t>(x)) return false;
    return true;
}

ColumnBits marked(const RowParts& parts, const ByteSet& set) {
    ColumnBits out;
    byte_scan::mark(parts.chars, kScreenCols, set, out.bits);
    return out;
}

}  // namespace

int plain_cells(const Cell* cells, int n, uint8_t attr, uint8_t low, uint8_t high, std::string_view excluded) {
    int i = 0;
    while (i < n && plain(cells[i], attr, low, high, excluded)) ++i;
    return i;
}

void put_chars(char* out, const Cell* cells, int n) {
    for (int i = 0; i < n; ++i) out[i] = static_cast<char>(cells[i].ch);
}

void split_row(const ScreenRow& row, RowParts& parts) {
    parts.width = export_width(row);
    std::memset(parts.chars + kScreenCols, 0, sizeof parts.chars - kScreenCols);
    std::memset(parts.attrs + kScreenCols, 0, sizeof parts.attrs - kScreenCols);
    // A run starts at column 0, and where the attribute differs from the one before.
    uint64_t starts[2] = {1, 0};
    uint8_t lowest = 0xFF, highest = 0;
    for (int i = 0; i < kScreenCols; ++i) parts.chars[i] = row[i].ch, parts.attrs[i] = row[i].attr;
    for (int c = 1; c < kScreenCols; ++c)
        if (parts.attrs[c] != parts.attrs[c - 1]) starts[c >> 6] |= uint64_t{1} << (c & 63);
    for (int w = 0; w < parts.width; ++w)
        lowest = std::min(lowest, parts.chars[w]), highest = std::max(highest, parts.chars[w]);
    parts.starts[0] = starts[0];
    parts.starts[1] = starts[1];
    parts.lowest = lowest;
    parts.highest = highest;
}

bool all_within(const uint8_t* chars, int n, uint8_t low, uint8_t high, std::string_view excluded) {
    return byte_scan::find(chars, static_cast<size_t>(n), ByteSet::outside(low, high, excluded)) == static_cast<size_t>(n);
}

ColumnBits chars_outside(const RowParts& parts, uint8_t low, uint8_t high, std::string_view excluded) {
    return marked(parts, ByteSet::outside(low, high, excluded));
}

ColumnBits chars_are(const RowParts& parts, std::string_view chars) {
    ByteSet set;
    for (char c : chars) set.add(static_cast<uint8_t>(c));
    return marked(parts, set);
}
