#include "viewer/display_check.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>

#include "kit/screen_model.h"
#include "display/check_chars.h"
#include "display/display_codes.h"
#include "display/dos_text_reader.h"

namespace {

using check_chars::hex_char;
using check_chars::kHex;
using check_chars::kWordChar;
using check_chars::marks_from;

constexpr int kTabStop = 8;
constexpr uint64_t kPageRows = 24;   // the 25th row is the BBS's own
constexpr int kWideColumn = 80;
// How far a "@word@" is looked for: longer than any code (and than a row
// count's digits, the other word a finding holds).
constexpr size_t kWordLimit = 32;
// What an "@" needs ahead of it: any code, or the word and its closing "@".
constexpr size_t kLookAhead = std::max(display_code::longest, kWordLimit + 2);
// The characters whose stops are taken from one word of marks.
constexpr size_t kBlock = 64;

// What --check says: each message is a text, the word of the file it is
// about (when it has one), and a rest.
enum class Message : uint8_t {
    no_pause_line,
    text_after_pause,
    wide_row,
    tall_page,
    tab,
    control_byte,
    colour_not_closed,
    code_not_closed,
    n_without_pause,
    pause_without_n,
    broken_colour,
    unknown_code,
    lower_case_colour,
};
struct MessageText {
    std::string_view text, rest;
};
constexpr MessageText kMessages[] = {
    {"no pause line (@N@@PAUSE@): the page never waits for the caller", ""},
    {"text after the last pause line", ""},
    {"row wider than 79 columns: the 80th wraps on many terminals", ""},
    {"page taller than 24 rows (", "): the caller's screen scrolls"},
    {"tab: callers' terminals set tab stops of their own", ""},
    {"control byte 0x", ""},
    {"broken colour code: @", " has no closing @"},
    {"broken code: @", " has no closing @"},
    {"broken pause code: @N@ without @PAUSE@ after it (the code is @N@@PAUSE@)", ""},
    {"broken pause code: @PAUSE@ without @N@ before it (the code is @N@@PAUSE@)", ""},
    {"broken colour code @", "@: a colour code is @ and two hexadecimal digits and @"},
    {"unknown display code @", "@"},
    {"colour code @", "@ in lower case: most packages read it as text (write the digits in upper case)"},
};


class Checker {
public:
    Checker(DosTextReader& in, const std::optional<std::string>& name, const std::function<void(const Finding&)>& report)
        : in_(in), name_width_(name ? name->size() : display_code::board_name.size()), report_(report) {}

    void run() {
        const uint8_t* p = in_.fetch(in_.end(), kLookAhead);
        for (;;) {
            if (static_cast<size_t>(in_.end() - p) < kLookAhead) p = in_.fetch(p, kLookAhead);
            size_t avail = static_cast<size_t>(in_.end() - p);
            if (avail == 0) break;
            if (p >= in_.chunk_start() && avail >= kBlock + kLookAhead) {
                p = block(p);
                continue;
            }
            if (size_t n = plain_ahead(p, avail)) {
                plain_run(p, n);
                p += n;
                continue;
            }
            p = stop(p, avail);
        }
        end_page();
        // An empty file too: the caller is never asked to go on.
        if (!any_pause_)
            say(last_text_line_ ? last_text_line_ : 1, 1, Message::no_pause_line);
        else if (after_pause_line_)
            say(after_pause_line_, after_pause_column_, Message::text_after_pause);
    }

private:
    // The kBlock characters from `p` on, inside the chunk being read with
    // kLookAhead after them, and what the last code among them reaches past
    // them: the stops one after the other from the marks, the text between
    // them as runs. Where the next stop is waits on nothing the stop before
    // does. Where the reading goes on.
    const uint8_t* block(const uint8_t* p) {
        const uint8_t* const start = p;
        for (uint64_t stops = marks_from(in_.marks(check_chars::kStops), static_cast<size_t>(p - in_.chunk_start())); stops;
             stops &= stops - 1) {
            const uint8_t* at = start + __builtin_ctzll(stops);
            if (at < p) continue;   // taken by the code before
            if (at > p) plain_run(p, static_cast<size_t>(at - p));
            p = stop(at, static_cast<size_t>(in_.end() - at));
        }
        if (p < start + kBlock) {
            plain_run(p, static_cast<size_t>(start + kBlock - p));
            p = start + kBlock;
        }
        return p;
    }

    // What a stop at `p` is, with `avail` characters of look-ahead
    // (kLookAhead unless the file ends first). Where the reading goes on.
    const uint8_t* stop(const uint8_t* p, size_t avail) {
        // An "@" and a word character: a code, or a word that may be one.
        if (*p == '@' && (avail == 1 || kWordChar[p[1]])) return at_sign(p, avail);
        int c = *p++;
        if (c == '\n')
            line_end(p);
        else if (c == '\t')
            tab(p - 1);
        else
            character(c, p - 1);
        last_ = static_cast<uint8_t>(c);
        return p;
    }

    // plain_bytes(p, n) and word_length(p, n) from the marks, where `p`
    // lies in the chunk being read (n at most what is left of it).
    size_t plain_ahead(const uint8_t* p, size_t n) const {
        if (p < in_.chunk_start()) return check_chars::plain_bytes(p, n);
        const uint64_t* stops = in_.marks(check_chars::kStops);
        for (size_t i = static_cast<size_t>(p - in_.chunk_start()), from = i, end = i + n; i < end; i = (i | 63) + 1)
            if (uint64_t bits = stops[i >> 6] >> (i & 63)) return std::min(i + static_cast<size_t>(__builtin_ctzll(bits)), end) - from;
        return n;
    }
    size_t word_ahead(const uint8_t* p, size_t n) const {
        if (p < in_.chunk_start()) return check_chars::word_length(p, n);
        uint64_t others = ~marks_from(in_.marks(check_chars::kWords), static_cast<size_t>(p - in_.chunk_start()));
        return others ? std::min(n, static_cast<size_t>(__builtin_ctzll(others))) : n;   // n is at most kWordLimit
    }

    // A finding, its word cut to kWordLimit bytes.
    void say(uint64_t line, uint64_t column, Message message, std::string_view word = {}) {
        const MessageText& m = kMessages[static_cast<size_t>(message)];
        report_({line, column, {m.text, word.substr(0, kWordLimit), m.rest}});
    }

    // The column of the character at `p`, in the line as read.
    uint64_t column_of(const uint8_t* p) const { return in_.offset(p) - line_start_ + 1; }

    void start_row(uint64_t line) {
        ++row_;
        col_ = 0;
        rows_ = std::max(rows_, row_);
        if (row_ == kPageRows) row25_line_ = line;
    }

    // One cell of the caller's screen for the character at `p`; `shown`
    // when it is more than a blank.
    void put(bool shown, const uint8_t* p) {
        if (col_ == kScreenCols) start_row(line_);
        rows_ = std::max(rows_, row_ + 1);
        if (++col_ == kWideColumn && wide_line_ != line_) {
            wide_line_ = line_;
            say(line_, column_of(p), Message::wide_row);
        }
        if (!shown) return;
        last_text_line_ = line_;
        if (any_pause_ && !after_pause_line_) after_pause_line_ = line_, after_pause_column_ = column_of(p);
    }

    // `n` cells of text at once, none of them a code or a control byte.
    void plain_run(const uint8_t* p, size_t n) {
        last_ = p[n - 1];
        size_t first_shown = 0;
        while (first_shown < n && p[first_shown] == ' ') ++first_shown;
        if (first_shown < n) {
            last_text_line_ = line_;
            if (any_pause_ && !after_pause_line_)
                after_pause_line_ = line_, after_pause_column_ = column_of(p + first_shown);
        }
        if (col_ + n < kWideColumn) {   // the commonest: the row goes on
            if (col_ == 0) rows_ = std::max(rows_, row_ + 1);   // else counted with its first cell
            col_ += static_cast<int>(n);
        } else {
            wrapping_cells(p, n);
        }
    }

    // The `n` cells of the characters from `p` on, which reach the 80th
    // column or wrap: a wide row is reported at the character that reaches
    // the 80th column of the screen (codes before it take none).
    [[gnu::noinline]] void wrapping_cells(const uint8_t* p, size_t n) {
        while (n > 0) {
            if (col_ == kScreenCols) start_row(line_);
            size_t k = std::min(n, static_cast<size_t>(kScreenCols - col_));
            rows_ = std::max(rows_, row_ + 1);
            col_ += static_cast<int>(k);
            p += k;
            n -= k;
            if (col_ == kWideColumn && wide_line_ != line_) {
                wide_line_ = line_;
                say(line_, column_of(p - 1), Message::wide_row);
            }
        }
    }

    void end_page() {
        if (rows_ > kPageRows) {
            std::string rows = std::to_string(rows_);
            say(row25_line_, 1, Message::tall_page, rows);
        }
        row_ = rows_ = 0;
        col_ = 0;
    }

    // The line ended before `next`.
    void line_end(const uint8_t* next) {
        if (pause_on_line_) {
            end_page();
            any_pause_ = true;
            pause_on_line_ = false;
            after_pause_line_ = 0;
        } else {
            start_row(line_ + 1);
        }
        ++line_;
        line_start_ = in_.offset(next);
    }

    void tab(const uint8_t* p) {
        say(line_, column_of(p), Message::tab);
        if (col_ == kScreenCols) start_row(line_);
        int stop = (col_ / kTabStop + 1) * kTabStop;
        while (col_ < stop) put(false, p);
    }

    void character(int c, const uint8_t* p) {
        if (c < 0x20 || c == 0x7F) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            const char hex[2] = {kDigits[c >> 4], kDigits[c & 15]};
            say(line_, column_of(p), Message::control_byte, std::string_view(hex, 2));
        }
        put(c != ' ', p);
    }

    // The "@" at `text`, with `avail` characters of look-ahead (kLookAhead
    // unless the file ends first): a code, or text that may be a broken or
    // an unknown one. Where the reading goes on.
    const uint8_t* at_sign(const uint8_t* text, size_t avail) {
        uint8_t first = avail > 1 ? text[1] : 0;
        // A colour code, the commonest code, without the look-up; the other
        // codes start "@C", "@N" or "@S": most other "@"s need none either.
        if (avail >= 4 && display_code::colour_at(text) >= 0) {
            last_ = '@';
            if (first >= 'a' || text[2] >= 'a')
                say(line_, column_of(text), Message::lower_case_colour,
                    std::string_view(reinterpret_cast<const char*>(text + 1), 2));
            return text + 4;
        }
        if (first == 'C' || first == 'N' || first == 'S')
            if (size_t n = other_code(text, avail)) {
                last_ = '@';
                return text + n;
            }
        return unknown_code(text, avail);
    }

    // The code other than a colour code that `text` starts with, taken: its
    // length, 0 when it starts none.
    size_t other_code(const uint8_t* text, size_t avail) {
        // A code ends before the line does (CRs are gone already).
        avail = std::min(avail, display_code::longest);
        const void* line_end = std::memchr(text, '\n', avail);
        size_t n = line_end ? static_cast<size_t>(static_cast<const uint8_t*>(line_end) - text) : avail;
        display_code::Match code = display_code::match(std::string_view(reinterpret_cast<const char*>(text), n));
        switch (code.kind) {
            case display_code::Kind::none:
            case display_code::Kind::colour: break;
            case display_code::Kind::clear_screen:
                row_ = rows_ = 0;
                col_ = 0;
                pause_on_line_ = false;
                break;
            case display_code::Kind::pause:
                // A pause right after the 80th column waits on the next row.
                if (col_ == kScreenCols) start_row(line_);
                rows_ = std::max(rows_, row_ + 1);
                pause_on_line_ = true;
                break;
            case display_code::Kind::board_name:
                for (size_t i = 0; i < name_width_; ++i) put(true, text);
                break;
        }
        return code.length;
    }

    // An "@" that starts no code, at `text` with `avail` characters of
    // look-ahead: a word between two "@" is a code the BBS does not know (or
    // a broken one); two hexadecimal digits without the closing "@" a broken
    // colour code. Either way the caller sees it as text. Where the reading
    // goes on.
    const uint8_t* unknown_code(const uint8_t* text, size_t avail) {
        const uint8_t* ahead = text + 1;
        size_t k = word_ahead(ahead, std::min(kWordLimit, avail - 1));
        const std::string_view word(reinterpret_cast<const char*>(ahead), k);
        bool closed = k > 0 && k < avail - 1 && ahead[k] == '@';
        // Two digits and no more ("sysop@bbs.example" is no code).
        bool broken_colour = !closed && k == 2 && kHex[ahead[0]] && kHex[ahead[1]];
        bool broken_code = !closed && (word == "CLS" || word == "SYSTEM.BBSNAME");
        if (!closed && !broken_colour && !broken_code) {   // mere text
            plain_run(text, 1);
            return ahead;
        }
        uint64_t at = column_of(text);
        // An "@" inside a word ("a@b@c.d", an address) starts no code.
        const bool in_word = kWordChar[last_] && last_ != '.' && last_ != '_';
        plain_run(text, 1);
        if (in_word && closed) return ahead;
        if (broken_colour)
            say(line_, at, Message::colour_not_closed, word);
        else if (broken_code)
            say(line_, at, Message::code_not_closed, word);
        else
            closed_word(at, word);
        // The word is text on the caller's screen, read on from here; its
        // closing "@" may start a code of its own ("@0@CLS@" clears the
        // screen).
        return ahead;
    }

    // Says what a word between two "@" that is no code is.
    void closed_word(uint64_t at, std::string_view word) {
        if (word == "N") return say(line_, at, Message::n_without_pause);
        if (word == "PAUSE")
            return say(line_, at, Message::pause_without_n);
        bool all_hex = std::all_of(word.begin(), word.end(), [](char c) { return hex_char(c); });
        if ((word.size() == 2 && (hex_char(word[0]) || hex_char(word[1]))) || (all_hex && word.size() <= 3))
            return say(line_, at, Message::broken_colour, word);
        say(line_, at, Message::unknown_code, word);
    }

    DosTextReader& in_;
    size_t name_width_;
    const std::function<void(const Finding&)>& report_;

    uint64_t line_ = 1, line_start_ = 0;   // the line's first character, as DosTextReader::offset counts
    uint64_t row_ = 0, rows_ = 0, row25_line_ = 0;
    int col_ = 0;
    bool pause_on_line_ = false, any_pause_ = false;
    uint64_t wide_line_ = 0, last_text_line_ = 0;
    uint64_t after_pause_line_ = 0, after_pause_column_ = 0;
    uint8_t last_ = '\n';   // the character before the one being read
};

}  // namespace

bool check_display_file(const std::string& path, const std::optional<std::string>& board_name,
                        const std::function<void(const Finding&)>& report) {
    DosTextReader in;
    if (!in.open(path, check_chars::mark)) return false;
    Checker checker(in, board_name, report);
    checker.run();
    errno = in.error();
    return !in.failed();
}
