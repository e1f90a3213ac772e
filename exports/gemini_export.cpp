#include "exports/gemini_export.h"

#include "exports/page_facts.h"
#include "exports/page_text.h"
#include "exports/text_export.h"

namespace {

// The first characters of gemtext's other line types: "=>" links, "#"
// headings, "* " list items, ">" quotes, "```" toggles. The whole first
// character is taken, so that no client's reading of a near form ("=:",
// "*" without its blank) makes a news line anything but text.
constexpr std::string_view kMarkupStarts = "=#*>`";

// `line` (UTF-8, no line end) as a gemtext text line.
std::string gemtext_text_line(std::string_view line) {
    if (!line.empty() && kMarkupStarts.find(line[0]) != std::string_view::npos) return " " + std::string(line);
    return std::string(line);
}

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
        text_.reset();
    }

    void row(const ScreenRow& cells) override {
        if (!taken_) return;
        text_.row(cells);
        text_.take_lines([this](std::string_view line) {
            out_.write(gemtext_text_line(line));
            out_.put('\n');
        });
    }

    void page_end(const PageInfo&) override { written_ += taken_; }

private:
    ExportOutput& out_;
    std::string board_;
    std::string base_;   // --url with a "/" at its end
    uint64_t pages_;
    uint64_t written_ = 0;
    bool taken_ = false;
    PageTextBuilder text_;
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
