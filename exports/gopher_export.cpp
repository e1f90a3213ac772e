#include "exports/gopher_export.h"

#include "exports/page_facts.h"
#include "exports/page_text.h"
#include "exports/text_export.h"

namespace {

// Writes `text` (UTF-8, one line) as an info item.
void write_info(ExportOutput& out, std::string_view text) {
    std::string line = "i";
    line.reserve(text.size() + 16);
    for (char c : text) line += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    line += "\t\tnull.host\t1\n";
    out.write(line);
}

class GopherExport final : public ExportSink {
public:
    GopherExport(const ExportContext& context, ExportOutput& out)
        : out_(out),
          board_(cp437_text_utf8(context.board_name ? *context.board_name : context.title)),
          pages_(context.options.pages.value_or(UINT64_MAX)) {}

    void begin() override {
        write_info(out_, board_);
        write_info(out_, "");
        out_.write("0The newsletter as plain text\t" + std::string(kGopherTextName) + "\n");
    }

    void page_begin(const PageInfo& page) override {
        taken_ = written_ < pages_ && page.rows > 0;
        if (!taken_) return;
        std::optional<NewsDate> date = calendar_date(page.date);
        write_info(out_, "");
        write_info(out_, date ? iso_date(*date) : "Page " + std::to_string(page.number));
        write_info(out_, "");
        text_.reset();
    }

    void row(const ScreenRow& cells) override {
        if (!taken_) return;
        text_.row(cells);
        text_.take_lines([this](std::string_view line) { write_info(out_, line); });
    }

    void page_end(const PageInfo&) override { written_ += taken_; }

private:
    ExportOutput& out_;
    std::string board_;
    uint64_t pages_;
    uint64_t written_ = 0;
    bool taken_ = false;
    PageTextBuilder text_;
};

}  // namespace

std::unique_ptr<ExportSink> make_gopher_export(const ExportContext& context, ExportOutput& out) {
    return std::make_unique<GopherExport>(context, out);
}
