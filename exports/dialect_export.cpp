#include "exports/dialect_export.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "exports/export_rows.h"


namespace {

constexpr Cell kBlank{' ', 0x07};

// What each byte of the screen is written as: control bytes (ESC, BEL,
// Ctrl-Z would act on the caller's terminal) as "?", 0x00 as a blank.
constexpr std::array<char, 256> kTextByte = [] {
    std::array<char, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = b == 0 ? ' ' : b < 0x20 || b == 0x7F ? '?' : static_cast<char>(b);
    return t;
}();

// Rows go straight into the output buffer: this is the export of every
// row of a gigabyte.
class DialectExport final : public ExportSink {
public:
    DialectExport(ExportOutput& out, const Dialect& dialect) : out_(out), dialect_(dialect) {
        for (char c : dialect.code_starts) code_start_[static_cast<uint8_t>(c)] = true;
    }

    void page_begin(const PageInfo& page) override {
        row_ = 0;
        pause_ = page.pause;
        if (page.rows == 0 && !page.pause) return;   // an empty file: nothing to show
        // The screen is cleared in the caller's own colours, as the
        // viewer's empty cells are.
        char* p = set_attr(out_.reserve(kCodeMost + dialect_.clear_screen.size()), 0x07);
        out_.commit(put(p, dialect_.clear_screen));
    }

    void row(const ScreenRow& cells) override {
        int width = kScreenCols;
        while (width > 0 && cells[width - 1] == kBlank) --width;
        int pause_col = -1;
        if (pause_ && pause_->row == row_) pause_col = pause_->col, width = std::max(width, pause_->col);
        if (dialect_.restate_each_row) attr_ = -1;
        RowParts parts;
        split_row(cells, parts);
        parts.width = width;
        char* p = out_.reserve(kRowMost);
        // The columns whose bytes the table changes (none where the row's
        // least and greatest characters say so), and those that hold a
        // character that starts a code.
        const ColumnBits controls = parts.within(0x20, 0x7E) ? ColumnBits{} : chars_outside(parts, 0x20, 0xFF, "\x7F");
        const ColumnBits starts = chars_are(parts, dialect_.code_starts);
        // A run of cells in one attribute at a time: its code once, then its
        // characters, as they are where none needs changing.
        for (int col = 0; col < width;) {
            if (col == pause_col) p = put(p, dialect_.pause);
            int end = parts.run_end(col);
            if (pause_col > col && pause_col < end) end = pause_col;
            uint8_t blank = ' ';
            p = set_attr(p, dialect_.written_attr(cells[col].attr, blank));
            int n = end - col;
            if (blank != ' ') {   // the dialect shows this attribute's cells as blanks
                p = std::fill_n(p, n, ' ');
            } else if (controls.any(col, end)) {
                p = put_run(p, parts.chars + col, n);
            } else if (starts.any(col, end)) {
                p = put_breaking(p, parts.chars, col, end, starts);
            } else {
                put_chars(p, cells.data() + col, n);
                p += n;
            }
            col = end;
        }
        if (pause_col == width) p = put(p, dialect_.pause);
        if (width < kScreenCols) {
            // A background colour in force would fill the new row if the
            // screen scrolls.
            if (attr_ > 0 && (attr_ & 0xF0)) p = set_attr(p, 0x07);
            *p++ = '\r';
            *p++ = '\n';
        }
        out_.commit(p);
        ++row_;
    }

private:
    // Every cell a code, a character and a breaker, the pause, a line end.
    static constexpr size_t kRowMost = kScreenCols * (kCodeMost + 8) + 64;

    static char* put(char* p, std::string_view text) { return p + text.copy(p, text.size()); }

    // `n` characters through the table, each code character of the text
    // followed by its breaker.
    char* put_run(char* p, const uint8_t* chars, int n) const {
        for (int i = 0; i < n; ++i) {
            char ch = kTextByte[chars[i]];
            *p++ = ch;
            if (code_start_[static_cast<uint8_t>(ch)]) p = dialect_.breaker(static_cast<uint8_t>(attr_), p);
        }
        return p;
    }

    // The characters of columns [col, end), which all go as they are, each
    // code character (a column of `starts`) followed by its breaker. The
    // columns are known already, so each piece between two of them is one
    // copy: no piece waits on the search for the one before it.
    char* put_breaking(char* p, const uint8_t* chars, int col, int end, const ColumnBits& starts) {
        if (breaker_fits()) {
            const uint64_t breaker = breaker_;
            const int breaker_size = breaker_size_;
            int from = col;
            for (int w = col >> 6; w <= (end - 1) >> 6; ++w) {
                uint64_t bits = starts.bits[w];
                if (w == col >> 6) bits &= ~uint64_t{0} << (col & 63);
                for (; bits != 0; bits &= bits - 1) {
                    int at = 64 * w + __builtin_ctzll(bits);
                    if (at >= end) break;
                    p = copy_blocks(p, chars + from, at + 1 - from);   // through the code character
                    std::memcpy(p, &breaker, sizeof breaker);
                    p += breaker_size;
                    from = at + 1;
                }
            }
            return copy_blocks(p, chars + from, end - from);
        }
        return put_run(p, chars + col, end - col);
    }

    static char* copy_blocks(char* p, const uint8_t* from, int n) {
        std::memcpy(p, from, static_cast<size_t>(n));
        return p + n;
    }

    // The breaker of the attribute in force as one word, made when the
    // attribute changes (not for each run: a load of bytes just stored one
    // by one waits for the stores). False when it takes more than a word.
    bool breaker_fits() {
        if (breaker_attr_ != attr_) {
            char made[kCodeMost] = {};
            breaker_size_ = static_cast<int>(dialect_.breaker(static_cast<uint8_t>(attr_), made) - made);
            std::memcpy(&breaker_, made, sizeof breaker_);
            breaker_attr_ = attr_;
        }
        return breaker_size_ <= static_cast<int>(sizeof breaker_);
    }

    char* set_attr(char* p, uint8_t attr) {
        if (attr_ == attr) return p;
        int from = attr_;
        attr_ = attr;
        return dialect_.attribute(from, attr, p);
    }

    ExportOutput& out_;
    const Dialect& dialect_;
    std::array<bool, 256> code_start_{};
    int attr_ = -1;
    int breaker_attr_ = -1;   // the attribute breaker_ was made for
    uint64_t breaker_ = 0;
    int breaker_size_ = 0;
    std::optional<PagePosition> pause_;
    uint64_t row_ = 0;
};

}  // namespace

std::unique_ptr<ExportSink> make_pcboard_export(const ExportContext&, ExportOutput& out) {
    return std::make_unique<DialectExport>(out, pcboard_dialect());
}
std::unique_ptr<ExportSink> make_ctrl_a_export(const ExportContext& context, ExportOutput& out) {
    return std::make_unique<DialectExport>(out, ctrl_a_dialect(context.options.ice));
}
std::unique_ptr<ExportSink> make_pipe_export(const ExportContext&, ExportOutput& out) {
    return std::make_unique<DialectExport>(out, pipe_dialect());
}
std::unique_ptr<ExportSink> make_wildcat_export(const ExportContext&, ExportOutput& out) {
    return std::make_unique<DialectExport>(out, wildcat_dialect());
}
