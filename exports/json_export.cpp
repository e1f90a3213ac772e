#include "exports/json_export.h"

#include <cstdio>

#include "exports/page_facts.h"
#include "exports/page_text.h"

namespace {

// A string as JSON writes it: quoted, with '"', '\' and control
// characters escaped, so that any board name or news text stays one valid
// string.
std::string json_string(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

class JsonExport final : public ExportSink {
public:
    JsonExport(const ExportContext& context, ExportOutput& out) : out_(out), board_(context.board_name) {}
    void begin() override {
        out_.write("{\"board\": " + (board_ ? json_string(cp437_text_utf8(*board_)) : std::string("null")) +
                   ", \"pages\": [");
    }
    void page_begin(const PageInfo&) override {
        facts_ = PageFactsReader{};
        row_ = 0;
    }
    void row(const ScreenRow& cells) override { facts_.row(row_++, cells); }
    void page_end(const PageInfo& page) override {
        if (page.rows == 0) return;   // an empty file: no page
        const PageFacts& f = facts_.facts();
        std::optional<NewsDate> date = calendar_date(page.date);
        std::string entry = pages_++ > 0 ? ",\n  " : "\n  ";
        entry += "{\"number\": " + std::to_string(page.number);
        entry += ", \"date\": " + (date ? json_string(iso_date(*date)) : std::string("null"));
        entry += ", \"title\": " + json_string(f.title);
        entry += ", \"first_line\": " + json_string(f.first_line);
        entry += ", \"rows\": " + std::to_string(page.rows) + "}";
        out_.write(entry);
    }
    void end(const ExportTotals&) override { out_.write(pages_ > 0 ? "\n]}\n" : "]}\n"); }

private:
    ExportOutput& out_;
    std::optional<std::string> board_;
    PageFactsReader facts_;
    uint64_t row_ = 0, pages_ = 0;
};

}  // namespace

std::unique_ptr<ExportSink> make_json_export(const ExportContext& context, ExportOutput& out) {
    return std::make_unique<JsonExport>(context, out);
}
