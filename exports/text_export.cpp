#include "exports/text_export.h"

#include "exports/page_text.h"

void PageTextBuilder::row(const ScreenRow& cells) {
    std::string text = row_text(cells);
    if (text.empty()) {
        empty_pending_ = any_;
        return;
    }
    if (empty_pending_) text_ += "\n";
    empty_pending_ = false;
    any_ = true;
    text_ += text;
    text_ += "\n";
}

std::string PageTextBuilder::take_complete() {
    std::string done;
    done.swap(text_);
    return done;
}

void PageTextBuilder::reset() {
    text_.clear();
    empty_pending_ = false;
    any_ = false;
}

namespace {

// Rows go straight into the output buffer: this is the export of every
// row of a gigabyte.
class TextExport final : public ExportSink {
public:
    explicit TextExport(ExportOutput& out) : out_(out) {}
    void page_begin(const PageInfo&) override {
        if (pages_++ > 0) out_.write("\f\r\n");
        empty_pending_ = any_ = false;
    }
    void row(const ScreenRow& cells) override {
        // Room for the row, an empty line before it and two line ends.
        char* start = out_.reserve(2 + kRowTextRoom + 2);
        char* p = empty_pending_ ? start + 2 : start;
        size_t n = row_text_into(cells, p);
        if (n == 0) {
            empty_pending_ = any_;
            return;
        }
        if (empty_pending_) start[0] = '\r', start[1] = '\n';
        p += n;
        *p++ = '\r';
        *p++ = '\n';
        out_.commit(p);
        empty_pending_ = false;
        any_ = true;
    }

private:
    ExportOutput& out_;
    uint64_t pages_ = 0;
    bool empty_pending_ = false;   // an empty row waits for text after it
    bool any_ = false;             // the page has had text
};

}  // namespace

std::unique_ptr<ExportSink> make_text_export(const ExportContext&, ExportOutput& out) {
    return std::make_unique<TextExport>(out);
}
