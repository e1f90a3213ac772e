// ANSI as art editors and boards write it (the ANSI.SYS set): SGR colours
// (0 reset, 1 bright, 5 blink, 7 reverse, 22/25/27 off, 30-37 and 40-47,
// 39 and 49 the defaults, 90-97 bright and 100-107 bright backgrounds, the
// blink bit, as iCE art means them), the cursor moves CUU, CUD, CUF, CUB,
// CUP (and HVP), save and restore (s, u), erase in display (J: 2 clears the
// screen) and in line (K); CR, line feed (to the next row's start, as art
// viewers take a bare one), tab, backspace. A character written past the
// 80th column starts the next row first. Other sequences show nothing.
//
// The cursor moves on a canvas of the screen's 25 rows: a row that has gone
// up out of the top is written out and can no longer be reached (as on a
// caller's 25-row terminal); rows below the screen scroll it up.
#include <array>
#include <vector>

#include "display/dialect_reader.h"
#include "display/utf8_glyphs.h"
#include "display/display_scanner.h"
#include "kit/pc_colours.h"

namespace {

constexpr int kRows = kScreenRows;
constexpr uint8_t kCtrlZ = 0x1A;
constexpr Cell kBlank{' ', 0x07};
constexpr size_t kMostParams = 16;

class AnsiReader final : public DialectReader {
public:
    AnsiReader(BoardTextWriter& out, bool utf8) : out_(out), utf8_(utf8) {
        for (auto& row : canvas_) row.fill(kBlank);
    }

    void feed(std::string_view bytes) override {
        for (char c : bytes) {
            if (ended_) return;
            step(static_cast<uint8_t>(c));
        }
    }

    void finish() override {
        if (!pending_.empty()) glyph(true);
        for (int r = 0; r < rows_used_; ++r) write_row(r);
        out_.flush();
    }

private:
    enum class State { text, escape, sequence };

    void step(uint8_t c) {
        switch (state_) {
            case State::text: break;
            case State::escape:
                if (c == '[') {
                    state_ = State::sequence;
                    params_.clear();
                    number_.reset();
                    return;
                }
                state_ = State::text;   // ESC and another byte: nothing shown
                return;
            case State::sequence:
                if (c >= '0' && c <= '9') {
                    number_ = std::min(9999, number_.value_or(0) * 10 + (c - '0'));
                } else if (c == ';') {
                    if (params_.size() < kMostParams) params_.push_back(number_.value_or(-1));
                    number_.reset();
                } else if (c >= 0x40 && c <= 0x7E) {
                    if (number_ || !params_.empty()) {
                        if (params_.size() < kMostParams) params_.push_back(number_.value_or(-1));
                    }
                    state_ = State::text;
                    sequence(static_cast<char>(c));
                } else if (c < 0x20 || c > 0x7E) {
                    state_ = State::text;   // a broken sequence: the byte is read afresh
                    step(c);
                }
                return;
        }
        if (!pending_.empty() || (utf8_ && c >= 0x80)) {
            pending_ += static_cast<char>(c);
            glyph(false);
            return;
        }
        if (c == kCtrlZ) ended_ = true;
        else if (c == 0x1B) state_ = State::escape;
        else if (c == '\r') col_ = 0;
        else if (c == '\n') line_feed();
        else if (c == '\t') col_ = std::min(kScreenCols - 1, (col_ / 8 + 1) * 8);
        else if (c == '\b') col_ = std::max(0, std::min(col_, kScreenCols - 1) - 1);
        else put(c == 0 ? ' ' : c);
    }

    // A UTF-8 character, once its bytes are all there, as the glyphs it shows.
    void glyph(bool final) {
        std::string glyphs;
        size_t n = take_utf8_glyph(pending_, final, glyphs);
        if (n == 0) return;
        std::string rest = pending_.substr(n);
        pending_.clear();
        for (char g : glyphs) put(static_cast<uint8_t>(g));
        for (char r : rest) step(static_cast<uint8_t>(r));   // a broken sequence's next byte, read afresh
    }

    void put(uint8_t c) {
        if (col_ >= kScreenCols) {
            line_feed();
        }
        canvas_[row_][col_] = {c, attr()};
        ++col_;
        touch(row_);
    }

    void line_feed() {
        touch(row_);
        col_ = 0;
        if (row_ + 1 < kRows) {
            ++row_;
            return;
        }
        scroll();
    }

    // The top row goes out; a blank row comes in at the bottom.
    void scroll() {
        write_row(0);
        for (int r = 1; r < kRows; ++r) canvas_[r - 1] = canvas_[r];
        canvas_[kRows - 1].fill(kBlank);
        if (rows_used_ > 0) --rows_used_;
        if (saved_row_ > 0) --saved_row_;
    }

    void touch(int row) { rows_used_ = std::max(rows_used_, row + 1); }

    void write_row(int r) {
        const ScreenRow& cells = canvas_[r];
        int width = kScreenCols;
        while (width > 0 && cells[width - 1] == kBlank) --width;
        for (int c = 0; c < width; ++c) {
            out_.attr(cells[c].attr);
            out_.text(cells[c].ch);
        }
        out_.line_end();
    }

    int param(size_t i, int fallback) const {
        return i < params_.size() && params_[i] > 0 ? params_[i] : fallback;
    }

    void sequence(char final) {
        const int n = param(0, 1);
        switch (final) {
            case 'A': row_ = std::max(0, row_ - n); break;
            case 'B': row_ = std::min(kRows - 1, row_ + n); break;   // stops at the bottom, as a terminal does
            case 'C': col_ = std::min(kScreenCols - 1, col_ + n); break;
            case 'D': col_ = std::max(0, std::min(col_, kScreenCols - 1) - n); break;
            case 'H':
            case 'f':
                row_ = std::min(kRows, param(0, 1)) - 1;
                col_ = std::min(kScreenCols, param(1, 1)) - 1;
                break;
            case 's': saved_row_ = row_, saved_col_ = col_; break;
            case 'u': row_ = saved_row_, col_ = saved_col_; break;
            case 'J': erase_display(params_.empty() ? 0 : std::max(0, params_[0])); break;
            case 'K': erase_line(params_.empty() ? 0 : std::max(0, params_[0])); break;
            case 'm': sgr(); break;
            default: break;
        }
    }

    void erase_display(int how) {
        if (how == 2) {
            // The screen starts afresh: what was on it is written out before
            // the clear, so the page shows only what comes after.
            for (int r = 0; r < rows_used_; ++r) write_row(r);
            out_.clear_screen();
            for (auto& row : canvas_) row.fill(kBlank);
            rows_used_ = 0;
            row_ = col_ = 0;
            return;
        }
        for (int r = how == 0 ? row_ + 1 : 0; r < (how == 0 ? kRows : row_); ++r) canvas_[r].fill(blank());
        erase_line(how);
    }

    void erase_line(int how) {
        const int col = std::min(col_, kScreenCols - 1);
        const int from = how == 0 ? col : 0, to = how == 1 ? col + 1 : kScreenCols;
        for (int c = from; c < to; ++c) canvas_[row_][c] = blank();
        if (blank().attr != 0x07) touch(row_);
    }

    // An erased cell: a blank in the background in force.
    Cell blank() const { return {' ', static_cast<uint8_t>((attr() & 0xF0) | 0x07)}; }

    void sgr() {
        if (params_.empty()) params_.push_back(0);
        for (int p : params_) {
            if (p <= 0) bold_ = blink_ = reverse_ = false, fg_ = 7, bg_ = 0;
            else if (p == 1) bold_ = true;
            else if (p == 5 || p == 6) blink_ = true;
            else if (p == 7) reverse_ = true;
            else if (p == 22) bold_ = false;
            else if (p == 25) blink_ = false;
            else if (p == 27) reverse_ = false;
            else if (p >= 30 && p <= 37) fg_ = kAnsiColourOrder[p - 30];
            else if (p == 39) fg_ = 7;
            else if (p >= 40 && p <= 47) bg_ = kAnsiColourOrder[p - 40];
            else if (p == 49) bg_ = 0;
            else if (p >= 90 && p <= 97) fg_ = kAnsiColourOrder[p - 90], bold_ = true;
            else if (p >= 100 && p <= 107) bg_ = kAnsiColourOrder[p - 100], blink_ = true;
        }
    }

    uint8_t attr() const {
        int fg = fg_ | (bold_ ? 8 : 0), bg = bg_ | (blink_ ? 8 : 0);
        if (reverse_) std::swap(fg, bg);
        return static_cast<uint8_t>(bg << 4 | fg);
    }

    BoardTextWriter& out_;
    bool utf8_;
    std::string pending_;   // a UTF-8 character's bytes so far
    std::array<ScreenRow, kRows> canvas_;
    int row_ = 0, col_ = 0;
    int rows_used_ = 0;   // rows written to, or ended, from the top
    int saved_row_ = 0, saved_col_ = 0;
    int fg_ = 7, bg_ = 0;
    bool bold_ = false, blink_ = false, reverse_ = false;
    State state_ = State::text;
    std::vector<int> params_;
    std::optional<int> number_;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<DialectReader> make_ansi_reader(BoardTextWriter& out, bool utf8) {
    return std::make_unique<AnsiReader>(out, utf8);
}
