#include "exports/gemini_export.h"

#include <string>
#include <string_view>

#include "exports/page_facts.h"
#include "exports/page_text.h"

namespace {

// The first characters of gemtext's other line types: "=>" links, "#"
// headings, "* " list items, ">" quotes, "```" toggles. The whole first
// character is taken, so that no client's reading of a near form ("=:",
// "*" without its blank) makes a news line anything but text.
constexpr std::string_view kMarkupStarts = "=#*>`";

class GeminiExport final : public ExportSink {
public:
    GeminiExport(const ExportContext& context, ExportOutput& out)
        : out_(out),
          board_(cp437_text_utf8(context.board_name ? *context.board_name : context.title)),
          base_(context.options.url.value_or("")),
          pages_(context.options.pages.value_or(UINT64_MAX)) {
        if (!base_.empty() && base_.back() != '/') base_ += '/';
    }

    void begin() override {
        out_.write("# " + board_ + "\n\n"
                   "=> " + base_ + std::string(kFeedName) + " Atom feed\n"
                   "=> " + base_ + std::string(kWebPageName) + " Web page\n");
    }

    void page_begin(const PageInfo& page) override {
        taken_ = written_ < pages_ && page.rows > 0;
        if (!taken_) return;
        std::optional<NewsDate> date = calendar_date(page.date);
        out_.write("\n## " + (date ? iso_date(*date) : "Page " + std::to_string(page.number)) + "\n\n");
        empty_pending_ = any_ = false;
    }

    // A row's line goes straight into the output buffer, as the text export
    // writes it: an empty row waits for text after it, and none starts a
    // page. A row's text starts with its first cell's character when that
    // is one of the markup starts (printable ASCII: its own text).
    void row(const ScreenRow& cells) override {
        if (!taken_) return;
        const bool markup = kMarkupStarts.find(static_cast<char>(cells[0].ch)) != std::string_view::npos;
        char* start = out_.reserve(2 + kRowTextRoom + 1);
        char* p = start + empty_pending_ + markup;
        size_t n = row_text_into(cells, p);
        if (n == 0) {
            empty_pending_ = any_;
            return;
        }
        if (empty_pending_) start[0] = '\n';
        if (markup) p[-1] = ' ';
        p += n;
        *p++ = '\n';
        out_.commit(p);
        empty_pending_ = false;
        any_ = true;
    }

    void page_end(const PageInfo&) override { written_ += taken_; }

private:
    ExportOutput& out_;
    std::string board_;
    std::string base_;   // --url with a "/" at its end
    uint64_t pages_;
    uint64_t written_ = 0;
    bool taken_ = false;
    bool empty_pending_ = false;   // an empty row waits for text after it
    bool any_ = false;             // the page has had text
};

}  // namespace

std::string gemini_url_problem(const std::string& url) {
    if (url.find_first_of("?#") != std::string::npos)
        return "--url with --gemini is the address of the folder that holds " + std::string(kWebPageName) +
               " and " + std::string(kFeedName) + ": no \"?\" or \"#\"";
    return "";
}

std::unique_ptr<ExportSink> make_gemini_export(const ExportContext& context, ExportOutput& out) {
    return std::make_unique<GeminiExport>(context, out);
}
