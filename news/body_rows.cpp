#include "news/body_rows.h"

#include <cctype>

#include "display/display_codes.h"

namespace {

constexpr size_t kTabWidth = 8;
constexpr size_t kCodeLength = 4;   // "@XY@"

// The news text's colour in force where it has set none: the frame's.
constexpr std::string_view kFrameTextColour = "@70@";
// The longest word between two "@" taken for a code the BBS may know.
constexpr size_t kLongestCodeWord = 32;

bool is_colour_code(std::string_view text, size_t at) {
    return text.size() - at >= kCodeLength &&
           display_code::colour_at(reinterpret_cast<const uint8_t*>(text.data() + at)) >= 0;
}

// ASCII letters and digits, "." and "_", whatever the locale.
bool is_word_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '_';
}

// "@", a word and "@" that is no colour code: "@CLS@", "@SYSTEM.BBSNAME@",
// the "@N@" and "@PAUSE@" of the pause code, or a code of the BBS's that
// the newsletter never writes.
bool is_code_word(std::string_view text, size_t at) {
    size_t end = at + 1;
    while (end < text.size() && end - at - 1 < kLongestCodeWord && is_word_char(text[end])) ++end;
    return end > at + 1 && end < text.size() && text[end] == '@';
}

// A control byte would act on the caller's terminal (ESC, BEL, BS, DEL):
// it is shown as "?", as the viewer's exports show one.
char shown(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F ? '?' : c;
}

// The row being filled, and where it may be broken.
class RowFiller {
public:
    void add_code(std::string_view code) {
        row_ += code;
        colour_ = code;
    }

    // The colour in force again, after an "@" of the news text that starts
    // a code word: the BBS then reads that "@" as text, and the word after
    // the code as text too. It changes nothing on the caller's screen and
    // takes no column.
    void add_breaker() { row_ += colour_.empty() ? kFrameTextColour : std::string_view(colour_); }

    void add_character(char c, std::vector<std::string>& rows) {
        if (columns_ == kBodyColumns) {
            if (c == ' ') {
                // A blank at the border is the break itself.
                emit(row_, rows);
                start_row(colour_);
                return;
            }
            break_row(rows);
        }
        // Blanks where a broken line goes on are dropped with the break.
        if (c == ' ' && continued_ && columns_ == 0) return;
        if (c == ' ') last_blank_ = row_.size(), colour_at_blank_ = colour_;
        row_ += c;
        ++columns_;
    }

    void finish(std::vector<std::string>& rows) {
        // A broken line whose rest is only blanks takes no further row.
        if (!continued_ || columns_ > 0) emit(row_, rows);
    }

private:
    void break_row(std::vector<std::string>& rows) {
        if (last_blank_ == std::string::npos) {
            emit(row_, rows);
            start_row(colour_);
            return;
        }
        std::string rest = row_.substr(last_blank_ + 1);
        std::string colour = colour_at_blank_;
        row_.resize(last_blank_);
        emit(row_, rows);
        start_row(colour);
        // The words after the blank move down: their codes count no column.
        std::string_view text = rest;
        for (size_t i = 0; i < text.size();) {
            if (is_colour_code(text, i)) {
                add_code(text.substr(i, kCodeLength));
                i += kCodeLength;
            } else {
                if (text[i] == ' ') last_blank_ = row_.size(), colour_at_blank_ = colour_;
                row_ += text[i++];
                ++columns_;
            }
        }
    }

    void emit(const std::string& row, std::vector<std::string>& rows) {
        rows.push_back(row + std::string(kBodyColumns - columns_of(row), ' '));
    }

    static size_t columns_of(std::string_view row) {
        size_t columns = 0;
        for (size_t i = 0; i < row.size();) {
            if (is_colour_code(row, i)) {
                i += kCodeLength;
            } else {
                ++columns, ++i;
            }
        }
        return columns;
    }

    void start_row(std::string colour) {
        // The frame's own codes end every body line: the news colour in
        // force at the break starts the next one again.
        row_ = colour;
        columns_ = 0;
        last_blank_ = std::string::npos;
        colour_at_blank_ = colour;
        continued_ = true;
    }

    std::string row_;
    size_t columns_ = 0;
    size_t last_blank_ = std::string::npos;   // in row_
    std::string colour_;                       // the last code of the line so far
    std::string colour_at_blank_;
    bool continued_ = false;
};

}  // namespace

std::vector<std::string> body_rows(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::vector<std::string> rows;
    RowFiller filler;
    size_t line_column = 0;   // tab stops count from the start of the line
    for (size_t i = 0; i < line.size();) {
        if (is_colour_code(line, i)) {
            filler.add_code(line.substr(i, kCodeLength));
            i += kCodeLength;
            continue;
        }
        char c = line[i++];
        if (c == '\t') {
            do filler.add_character(' ', rows), ++line_column;
            while (line_column % kTabWidth != 0);
            continue;
        }
        // A CR that text mode left (none should) is a blank, as a line end was.
        filler.add_character(c == '\r' ? ' ' : shown(c), rows);
        ++line_column;
        if (c == '@' && is_code_word(line, i - 1)) filler.add_breaker();
    }
    filler.finish(rows);
    return rows;
}
