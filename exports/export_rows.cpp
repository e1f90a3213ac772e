#include "exports/export_rows.h"

#include <algorithm>
#include <cstddef>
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
    uint8_t attrs[kScreenCols];
    for (int i = 0; i < n; i += kScreenCols)
        byte_scan::split_pairs(reinterpret_cast<const uint8_t*>(cells + i), static_cast<size_t>(std::min(n - i, kScreenCols)),
                               reinterpret_cast<uint8_t*>(out + i), attrs);
}

void split_row(const ScreenRow& row, RowParts& parts) {
    parts.width = export_width(row);
    std::memset(parts.chars + kScreenCols, 0, sizeof parts.chars - kScreenCols);
    std::memset(parts.attrs + kScreenCols, 0, sizeof parts.attrs - kScreenCols);
    static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, attr) == 1);
    byte_scan::split_pairs(reinterpret_cast<const uint8_t*>(row.data()), kScreenCols, parts.chars, parts.attrs);
    // A run starts at column 0, and where the attribute differs from the one before.
    byte_scan::mark_changes(parts.attrs, kScreenCols, parts.starts);
    parts.starts[0] |= 1;
}

bool RowParts::within(uint8_t low, uint8_t high) const { return all_within(chars, width, low, high); }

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
