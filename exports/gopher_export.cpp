#include "exports/gopher_export.h"

#include <string>
#include <string_view>

#include "exports/page_facts.h"
#include "exports/page_text.h"

namespace {

// What follows an info item's text: no selector, a host that is none, a port.
constexpr std::string_view kInfoEnd = "\t\tnull.host\t1\n";

// The `n` bytes of text at `p` with the gophermap's separators (tab, CR,
// LF) made blanks; returns their end.
char* blank_separators(char* p, size_t n) {
    for (char* end = p + n; p != end; ++p)
        if (*p == '\t' || *p == '\r' || *p == '\n') *p = ' ';
    return p;
}

// Writes `text` (UTF-8, one line) as an info item.
void write_info(ExportOutput& out, std::string_view text) {
    std::string line = "i";
    line += text;
    blank_separators(line.data() + 1, text.size());
    line += kInfoEnd;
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
        empty_pending_ = any_ = false;
    }

    // A row's info line goes straight into the output buffer, as the text
    // export writes it: an empty row waits for text after it, and none
    // starts a page.
    void row(const ScreenRow& cells) override {
        if (!taken_) return;
        constexpr std::string_view kEmpty = "i" "\t\tnull.host\t1\n";
        char* start = out_.reserve(kEmpty.size() + 1 + kRowTextRoom + kInfoEnd.size());
        char* p = empty_pending_ ? start + kEmpty.size() : start;
        *p++ = 'i';
        size_t n = row_text_into(cells, p);
        if (n == 0) {
            empty_pending_ = any_;
            return;
        }
        if (empty_pending_) kEmpty.copy(start, kEmpty.size());
        p = blank_separators(p, n);
        out_.commit(p + kInfoEnd.copy(p, kInfoEnd.size()));
        empty_pending_ = false;
        any_ = true;
    }

    void page_end(const PageInfo&) override { written_ += taken_; }

private:
    ExportOutput& out_;
    std::string board_;
    uint64_t pages_;
    uint64_t written_ = 0;
    bool taken_ = false;
    bool empty_pending_ = false;   // an empty row waits for text after it
    bool any_ = false;             // the page has had text
};

}  // namespace

std::unique_ptr<ExportSink> make_gopher_export(const ExportContext& context, ExportOutput& out) {
    return std::make_unique<GopherExport>(context, out);
}
