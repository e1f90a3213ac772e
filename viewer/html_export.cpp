#include "viewer/html_export.h"

#include <array>
#include <cstdio>

#include "kit/cp437.h"
#include "viewer/export_rows.h"
#include "viewer/page_walk.h"
#include "kit/pc_colours.h"

namespace {

constexpr const char* kHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<title>%s</title>\n"
    "<style>\n"
    "body{background:#202028;margin:0;padding:16px}\n"
    "pre.page{display:block;width:80ch;margin:0 0 16px 0;padding:0;background:#000000;"
    "color:#AAAAAA;font:16px/19px \"DejaVu Sans Mono\",monospace;white-space:pre}\n"
    ".k{animation:blink 1.1s step-end infinite}\n"
    "@keyframes blink{50%%{color:transparent}}\n";

constexpr const char* kTail = "</body>\n</html>\n";

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Each CP437 byte as HTML text, and each attribute's opening tag, made once:
// a newsletter of a gigabyte has a billion cells.
const std::array<std::string, 256>& html_glyphs() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int b = 0; b < 256; ++b) t[b] = cp437_glyph_utf8(static_cast<unsigned char>(b));
        t['<'] = "&lt;";
        t['>'] = "&gt;";
        t['&'] = "&amp;";
        return t;
    }();
    return table;
}

const std::array<std::string, 256>& span_openings() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int a = 0; a < 256; ++a) {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "<span class=\"f%X b%X%s\">", foreground_of(a), background_of(a),
                          blinks(a) ? " k" : "");
            t[a] = buffer;
        }
        return t;
    }();
    return table;
}

// Rows go out through a buffer of bounded size, so a page of any length
// passes through in one scan.
class HtmlRows final : public RowSink {
public:
    explicit HtmlRows(DosFile& file) : file_(file) {}
    void row(uint64_t, const ScreenRow& cells) override {
        int width = export_width(cells);
        for (int col = 0; col < width;) {
            uint8_t attr = cells[col].attr;
            out_ += span_openings()[attr];
            for (; col < width && cells[col].attr == attr; ++col) out_ += html_glyphs()[cells[col].ch];
            out_ += "</span>";
        }
        out_ += "\n";
        if (out_.size() > kFlushAt) flush();
    }
    void add(const std::string& text) { out_ += text; }
    bool flush() {
        ok_ = file_.write(out_) && ok_;
        out_.clear();
        return ok_;
    }

private:
    static constexpr size_t kFlushAt = 1 << 16;
    DosFile& file_;
    std::string out_;
    bool ok_ = true;
};

}  // namespace

bool write_html_export(DisplayScanner& scanner, const std::string& title, DosFile& out) {
    std::string text;
    char line[64];
    std::string head(std::snprintf(nullptr, 0, kHead, escaped(title).c_str()), '\0');
    std::snprintf(head.data(), head.size() + 1, kHead, escaped(title).c_str());
    text += head;
    for (int c = 0; c < 16; ++c) {
        std::snprintf(line, sizeof line, ".f%X{color:#%06X}\n", c, kVgaPalette[c]);
        text += line;
    }
    for (int c = 0; c < 8; ++c) {
        std::snprintf(line, sizeof line, ".b%X{background:#%06X}\n", c, kVgaPalette[c]);
        text += line;
    }
    text += "</style>\n</head>\n<body>\n";
    HtmlRows rows(out);
    rows.add(text);
    for_each_page(scanner, [&](const PageSummary& page) {
        rows.add("<pre class=\"page\">");
        draw_page_rows(scanner, page, 0, page.rows, rows);
        rows.add("</pre>\n");
    });
    rows.add(kTail);
    return rows.flush();
}
