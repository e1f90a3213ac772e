#include "exports/html_export.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "kit/cp437.h"
#include "kit/markup_text.h"
#include "kit/pc_colours.h"
#include "exports/export_rows.h"

namespace {

// Each run of one attribute is an element of its own, named for the
// attribute in three characters: the background with the blink bit as a
// letter ("a" to "h" steady, "i" to "p" blinking), a hyphen (an element
// name of the page's own), the foreground as a hexadecimal digit: "<h-f>"
// is white on light grey. The style sheet gives each name its colours. The
// runs are those of the caller's screen, so that the browser lays the text
// out exactly as it would with any other markup of the same runs.
//
// The font is 16 pixels, or smaller on a screen narrower than the 80
// columns at 16 (1.96 % of the width a character: 80 of the widest
// monospace fonts and the margins fit), so that a phone shows the whole
// row; blinking stops for a reader who asks for less motion.
constexpr const char* kHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
    "<title>%s</title>\n"
    "<style>\n"
    "body{background:#202028;margin:0;padding:min(16px,2vw);-webkit-text-size-adjust:100%%;text-size-adjust:100%%}\n"
    "pre.page{display:block;width:80ch;margin:0 0 16px 0;padding:0;background:#000000;"
    "color:#AAAAAA;font:min(16px,1.96vw)/1.1875 \"DejaVu Sans Mono\",monospace;white-space:pre}\n"
    "@keyframes blink{50%%{color:transparent}}\n"
    "@media (prefers-reduced-motion:reduce){pre.page *{animation:none}}\n";

constexpr std::string_view kTail = "</body>\n</html>\n";
constexpr std::string_view kPageStart = "<pre class=\"page\">";
constexpr std::string_view kPageEnd = "</pre>\n";
constexpr size_t kNameSize = 3;   // "h-f"
// The characters that go out as a glyph or an entity: all but printable
// ASCII, and the three that HTML reads as markup.
constexpr ByteSet kNotAsTheyAre = ByteSet::outside(0x20, 0x7E, "<>&");

// The element name of an attribute.
std::string run_name(int attr) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    return {static_cast<char>('a' + (attr >> 4)), '-', kHexDigits[foreground_of(static_cast<uint8_t>(attr))]};
}

// A rule for the elements of every attribute that `has` says yes to.
template <class Has>
std::string rule(Has has, const std::string& declarations) {
    std::string names;
    for (int attr = 0; attr < 256; ++attr)
        if (has(attr)) names += (names.empty() ? "" : ",") + run_name(attr);
    return names + "{" + declarations + "}\n";
}

std::string hex_colour(int colour) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", kVgaPalette[colour]);
    return hex;
}

// The style sheet's rules of the attributes' elements.
std::string colour_rules() {
    std::string css;
    for (int c = 0; c < 16; ++c)
        css += rule([c](int attr) { return foreground_of(static_cast<uint8_t>(attr)) == c; }, "color:" + hex_colour(c));
    for (int c = 0; c < 8; ++c)
        css += rule([c](int attr) { return background_of(static_cast<uint8_t>(attr)) == c; },
                    "background:" + hex_colour(c));
    css += rule([](int attr) { return blinks(static_cast<uint8_t>(attr)); }, "animation:blink 1.1s step-end infinite");
    return css;
}

// A short piece of output, copied with one fixed-size memcpy.
struct Piece {
    char bytes[8];
    uint8_t size;
};

Piece piece_of(const std::string& s) {
    Piece p{};
    s.copy(p.bytes, sizeof p.bytes);
    p.size = static_cast<uint8_t>(s.size());
    return p;
}

class HtmlExport final : public ExportSink {
public:
    HtmlExport(const ExportContext& context, ExportOutput& out) : out_(out), title_(context.title) {
        // Each CP437 byte as HTML text, and each attribute's tags, made
        // once: a newsletter of a gigabyte has a billion cells.
        for (int b = 0; b < 256; ++b) {
            std::string g = cp437_glyph_utf8(static_cast<unsigned char>(b));
            if (b == '<') g = "&lt;";
            if (b == '>') g = "&gt;";
            if (b == '&') g = "&amp;";
            glyph_[b] = piece_of(g);
        }
        for (int a = 0; a < 256; ++a) {
            start_[a] = piece_of("<" + run_name(a) + ">");
            end_[a] = piece_of("</" + run_name(a) + ">");
        }
    }

    void begin() override {
        std::string t = markup_escaped(title_);
        std::string head(std::snprintf(nullptr, 0, kHead, t.c_str()), '\0');
        std::snprintf(head.data(), head.size() + 1, kHead, t.c_str());
        head += colour_rules();
        head += "</style>\n</head>\n<body>\n";
        out_.write_text(head);
    }
    void page_begin(const PageInfo&) override { out_.write(kPageStart); }
    void row(const ScreenRow& cells) override {
        RowParts row;
        split_row(cells, row);
        const int width = row.width;
        char* p = out_.reserve(kScreenCols * (sizeof(Piece::bytes) + 2 * sizeof(Piece::bytes)) + 2);
        // The columns whose characters are not printable ASCII as they are.
        const ColumnBits glyphs = chars_in(row, kNotAsTheyAre);
        for (int col = 0; col < width;) {
            int end = row.run_end(col);
            const uint8_t attr = row.attrs[col];
            std::memcpy(p, start_[attr].bytes, sizeof(Piece::bytes));
            p += kNameSize + 2;
            // Printable ASCII goes out as it is.
            if (!glyphs.any(col, end)) {
                std::memcpy(p, row.chars + col, static_cast<size_t>(end - col));
                p += end - col;
            } else {
                for (int c = col; c < end; ++c) {
                    const Piece& g = glyph_[row.chars[c]];
                    std::memcpy(p, g.bytes, sizeof(Piece::bytes));
                    p += g.size;
                }
            }
            std::memcpy(p, end_[attr].bytes, sizeof(Piece::bytes));
            p += kNameSize + 3;
            col = end;
        }
        *p++ = '\r';
        *p++ = '\n';
        out_.commit(p);
    }
    void page_end(const PageInfo&) override { out_.write_text(kPageEnd); }
    void end(const ExportTotals&) override { out_.write_text(kTail); }

private:
    ExportOutput& out_;
    std::string title_;
    std::array<Piece, 256> glyph_;
    std::array<Piece, 256> start_, end_;
};

}  // namespace

std::unique_ptr<ExportSink> make_html_export(const ExportContext& context, ExportOutput& out) {
    return std::make_unique<HtmlExport>(context, out);
}
