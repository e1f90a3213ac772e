#include "exports/page_text.h"

#include <array>
#include <cstring>

#include "kit/cp437.h"
#include "display/byte_scan.h"
#include "exports/export_rows.h"

namespace {

// 0xB0-0xB2 shades, 0xB3-0xDA box lines, 0xDB-0xDF blocks; 0x00 and 0xFF
// show as blanks on the PC.
constexpr bool blank_in_text(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 0xFF || (ch >= 0xB0 && ch <= 0xDF); }

struct Glyph {
    char bytes[4];
    uint8_t size;
};

// Each byte's text, made once: a newsletter of a gigabyte has a billion cells.
const std::array<Glyph, 256>& text_glyphs() {
    static const std::array<Glyph, 256> table = [] {
        std::array<Glyph, 256> t{};
        for (int b = 0; b < 256; ++b) {
            std::string g = blank_in_text(static_cast<uint8_t>(b)) ? " " : cp437_glyph_utf8(static_cast<unsigned char>(b));
            g.copy(t[b].bytes, 4);
            t[b].size = static_cast<uint8_t>(g.size());
        }
        return t;
    }();
    return table;
}

constexpr ByteSet kBlankInText = ByteSet{0, ' ', 0xFF}.add_range(0xB0, 0xDF);

// The row's characters, and a bit for each column whose character is a
// blank in text, many at a time.
uint64_t blanks_of(const ScreenRow& cells, uint8_t (&chars)[kScreenCols], uint64_t& high_blanks) {
    put_chars(reinterpret_cast<char*>(chars), cells.data(), kScreenCols);
    uint64_t bits[2];
    byte_scan::mark(chars, kScreenCols, kBlankInText, bits);
    high_blanks = bits[1];
    return bits[0];
}

}  // namespace

size_t row_text_into(const ScreenRow& cells, char* out) {
    uint8_t chars[kScreenCols];
    uint64_t high;
    uint64_t low = blanks_of(cells, chars, high);
    // The row ends after its last character that is not a blank.
    constexpr uint64_t kHighColumns = (uint64_t{1} << (kScreenCols - 64)) - 1;
    uint64_t high_text = ~high & kHighColumns, low_text = ~low;
    int end = high_text ? 64 + 64 - __builtin_clzll(high_text) : low_text ? 64 - __builtin_clzll(low_text) : 0;
    // Printable ASCII, most rows, goes as it is.
    if (all_within(chars, end, 0x20, 0x7E)) {
        std::memcpy(out, chars, static_cast<size_t>(end));
        return static_cast<size_t>(end);
    }
    const std::array<Glyph, 256>& glyphs = text_glyphs();
    char* p = out;
    for (int col = 0; col < end; ++col) {
        uint8_t ch = chars[col];
        if (ch >= 0x20 && ch < 0x7F) {   // ASCII, most of the text
            *p++ = static_cast<char>(ch);
            continue;
        }
        const Glyph& g = glyphs[ch];
        std::memcpy(p, g.bytes, 4);   // the table's room; only `size` of it counts
        p += g.size;
    }
    return static_cast<size_t>(p - out);
}

std::string row_text(const ScreenRow& cells) {
    char text[kRowTextRoom];
    return std::string(text, row_text_into(cells, text));
}

std::string cp437_text_utf8(std::string_view bytes) {
    std::string text;
    for (char c : bytes) text += cp437_glyph_utf8(static_cast<unsigned char>(c));
    return text;
}

std::string collapse_blanks(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}
