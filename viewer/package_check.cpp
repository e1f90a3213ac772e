#include "viewer/package_check.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>

#include "kit/screen_model.h"
#include "display/dos_text_reader.h"

namespace {

constexpr size_t kAhead = DosTextReader::kMostAhead;
constexpr uint64_t kPageRows = 24;   // the 25th row is the BBS's own
constexpr int kWideColumn = 80;
constexpr int kTabStop = 8;

enum class Reading { synchronet, pipe, renegade, pcboard, enigma };

bool upper_hex(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool lower_hex(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool capital(uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool letter(uint8_t c) { return capital(c) || (c >= 'a' && c <= 'z'); }

void no_marks(const uint8_t*, size_t, uint64_t*, uint64_t*) {}

class PackageChecker {
public:
    PackageChecker(DosTextReader& in, Reading reading, const std::function<void(const Finding&)>& report)
        : in_(in), reading_(reading), paged_(reading != Reading::enigma), report_(report) {}

    void run() {
        const uint8_t* p = in_.fetch(in_.end(), kAhead);
        for (;;) {
            if (static_cast<size_t>(in_.end() - p) < kAhead) p = in_.fetch(p, kAhead);
            size_t avail = static_cast<size_t>(in_.end() - p);
            if (avail == 0) break;
            p += step(p, std::string_view(reinterpret_cast<const char*>(p), avail));
        }
        end_page();
        if (!paged_) return;
        if (!any_pause_)
            say(last_text_line_ ? last_text_line_ : 1, 1, "no pause: the page never waits for the caller");
        else if (after_pause_line_)
            say(after_pause_line_, after_pause_column_, "text after the last pause");
    }

private:
    // What the characters at `p` are; how many it took.
    size_t step(const uint8_t* p, std::string_view rest) {
        const uint8_t c = *p;
        if (c == '\n') {
            line_end(p + 1);
            return 1;
        }
        if (size_t n = package_code(p, rest)) return n;
        if (c == '\t') {
            say(line_, column_of(p), "tab: callers' terminals set tab stops of their own");
            if (col_ == kScreenCols) start_row(line_);
            int stop = (col_ / kTabStop + 1) * kTabStop;
            while (col_ < stop) cell(p, false);
            return 1;
        }
        if (c < 0x20 || c == 0x7F) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            say(line_, column_of(p), std::string("control byte 0x") + kDigits[c >> 4] + kDigits[c & 15]);
        }
        cell(p, c != ' ');
        return 1;
    }

    // The package's own code at `p`, taken: its length, 0 when the
    // character is text.
    size_t package_code(const uint8_t* p, std::string_view rest) {
        switch (reading_) {
            case Reading::synchronet: return synchronet_code(p, rest);
            case Reading::pipe:
            case Reading::renegade: return pipe_code(p, rest);
            case Reading::pcboard: return pcboard_code(p, rest);
            case Reading::enigma: return enigma_code(p, rest);
        }
        return 0;
    }

    size_t synchronet_code(const uint8_t* p, std::string_view rest) {
        const uint8_t c = *p;
        if (c == 0x01) {
            if (rest.size() < 2) return 1;
            uint8_t x = static_cast<uint8_t>(rest[1]);
            if (x == 'L' || x == 'l') clear();
            if (x == 'P' || x == 'p') pause();
            static constexpr std::string_view kKnown = "!@#$%^&*()+-_PQTD,;.SJL'`></\\?[]AHIEFNRGBWCMYK0123456789UVX~";
            const uint8_t u = static_cast<uint8_t>(std::toupper(x));
            if (x == '"')
                say(line_, column_of(p), "Ctrl-A \" shows another file here");
            else if (x == 'Z')
                say(line_, column_of(p), "Ctrl-A Z ends the file for Synchronet: what follows never shows");
            else if (x >= 0x20 && x < 0x7F && kKnown.find(static_cast<char>(u)) == std::string_view::npos)
                say(line_, column_of(p), std::string("Ctrl-A ") + static_cast<char>(x) + " is no code Synchronet knows");
            return 2;
        }
        const uint8_t n1 = rest.size() > 1 ? static_cast<uint8_t>(rest[1]) : 0;
        const uint8_t n2 = rest.size() > 2 ? static_cast<uint8_t>(rest[2]) : 0;
        const uint8_t n3 = rest.size() > 3 ? static_cast<uint8_t>(rest[3]) : 0;
        const char* extra = nullptr;
        if (c == '@' && n1 == 'X' && upper_hex(n2) && upper_hex(n3)) extra = "PCBoard";
        else if (c == '@' && n3 == '@' && upper_hex(n1) && upper_hex(n2)) extra = "Wildcat";
        else if (c == '|' && digit(n1) && digit(n2)) extra = "Renegade";
        else if (c == '|' && letter(n1)) extra = "Celerity";
        if (extra) {
            say(line_, column_of(p), std::string(rest.substr(0, extra[0] == 'C' ? 2 : extra[0] == 'R' ? 3 : 4)) +
                                         ": Synchronet reads it as a " + extra +
                                         " colour with the sysop's extra attribute codes on, as text without");
            return 0;   // counted as the text it is without them
        }
        if (c != '@') return 0;
        // An @ code as Synchronet finds it: a word up to the next "@", no
        // number first, no white space in it.
        std::string_view window = rest.substr(1);
        size_t end = window.find('@');
        if (end == std::string_view::npos || end == 0) return 0;
        std::string_view word = window.substr(0, end);
        if (digit(static_cast<uint8_t>(word[0])) || word.find_first_of(" \t\n") != std::string_view::npos) return 0;
        for (char ch : word)
            if (static_cast<uint8_t>(ch) < 0x20) return 0;
        // Its own codes are upper case ("USER", "EXEC:module"): "a@b@c.d" is text.
        std::string_view name = word.substr(0, std::min(word.find('|'), word.find(':')));
        if (name.empty() || std::any_of(name.begin(), name.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }))
            return 0;
        std::string code = "@" + std::string(word) + "@";
        bool acts = word.starts_with("EXEC") || word.starts_with("TYPE") || word.starts_with("INCLUDE") ||
                    word.starts_with("MENU") || word.starts_with("!");
        say(line_, column_of(p), "Synchronet expands " + code +
                                     (acts ? ": an @ code that runs a module, shows another file or sets codes"
                                           : " (an @ code): the caller sees what it stands for"));
        return end + 2;
    }

    size_t pipe_code(const uint8_t* p, std::string_view rest) {
        if (rest.size() < 3) return 0;
        const uint8_t n1 = static_cast<uint8_t>(rest[1]), n2 = static_cast<uint8_t>(rest[2]);
        if (*p == '%' && reading_ == Reading::renegade && capital(n1) && (capital(n2) || digit(n2) || n2 == '#')) {
            say(line_, column_of(p), "Renegade reads " + std::string(rest.substr(0, 3)) + " as an MCI code");
            return 3;
        }
        if (*p != '|') return 0;
        if (digit(n1) && digit(n2)) {
            int n = (n1 - '0') * 10 + (n2 - '0');
            if (n > 31) {
                say(line_, column_of(p), std::string(rest.substr(0, 3)) + " is no colour code (|00 to |31)");
                return 0;
            }
            attr_ = static_cast<uint8_t>(n < 16 ? (attr_ & 0xF0) | n : (attr_ & 0x0F) | (n - 16) << 4);
            coloured_line_ = true;
            lost_ = false;
            return 3;
        }
        if (n1 == 'C' && n2 == 'L') {
            clear();
            return 3;
        }
        if (n1 == 'P' && n2 == 'A') {
            pause();
            return 3;
        }
        if ((capital(n1) || digit(n1)) && (capital(n2) || digit(n2))) {
            say(line_, column_of(p), "the MCI code " + std::string(rest.substr(0, 3)) + " is read here");
            return 3;
        }
        return 0;
    }

    size_t pcboard_code(const uint8_t* p, std::string_view rest) {
        if (*p != '@') return 0;
        const uint8_t n1 = rest.size() > 1 ? static_cast<uint8_t>(rest[1]) : 0;
        if ((n1 == 'X' || n1 == 'x') && rest.size() >= 4) {
            const uint8_t h = static_cast<uint8_t>(rest[2]), l = static_cast<uint8_t>(rest[3]);
            if (n1 == 'X' && upper_hex(h) && upper_hex(l)) return 4;
            if ((upper_hex(h) || lower_hex(h)) && (upper_hex(l) || lower_hex(l))) {
                say(line_, column_of(p), std::string(rest.substr(0, 4)) +
                                             " is no colour code: PCBoard reads @X and two upper-case hexadecimal digits");
                return 0;
            }
        }
        if (rest.starts_with("@CLS@")) {
            clear();
            return 5;
        }
        if (rest.starts_with("@WAIT@")) {
            pause();
            return 6;
        }
        size_t end = rest.find('@', 1);
        if (end == std::string_view::npos || end == 1) return 0;
        std::string_view word = rest.substr(1, end - 1);
        for (char ch : word)
            if (static_cast<uint8_t>(ch) <= ' ') return 0;
        if (word == "PAUSE") {
            say(line_, column_of(p), "@PAUSE@ goes on by itself after 10 seconds: @WAIT@ waits for the caller");
            pause();
        } else {
            say(line_, column_of(p), "PCBoard reads @" + std::string(word) + "@ as a macro");
        }
        return end + 1;
    }

    size_t enigma_code(const uint8_t* p, std::string_view rest) {
        if (*p == 0x1B && rest.size() > 1 && rest[1] == '[') {
            size_t end = rest.find_first_not_of("0123456789;?", 2);
            if (end == std::string_view::npos) return rest.size();
            return end + 1;   // colours, and moves an art editor writes: no cells counted
        }
        if (*p == '%' && rest.size() >= 3 && capital(static_cast<uint8_t>(rest[1])) && capital(static_cast<uint8_t>(rest[2]))) {
            say(line_, column_of(p), "ENiGMA reads " + std::string(rest.substr(0, 3)) + " in art as an MCI code");
            return 0;
        }
        return 0;
    }

    void say(uint64_t line, uint64_t column, const std::string& text) { report_({line, column, {text, {}, {}}}); }

    uint64_t column_of(const uint8_t* p) const { return in_.offset(p) - line_start_ + 1; }

    void start_row(uint64_t line) {
        ++row_;
        col_ = 0;
        rows_ = std::max(rows_, row_);
        if (row_ == kPageRows) row25_line_ = line;
    }

    void cell(const uint8_t* p, bool shown) {
        if (col_ == kScreenCols) start_row(line_);
        rows_ = std::max(rows_, row_ + 1);
        if (++col_ == kWideColumn && wide_line_ != line_) {
            wide_line_ = line_;
            say(line_, column_of(p), "row wider than 79 columns: the 80th wraps on many terminals");
        }
        if (lost_ && (shown || attr_ & 0xF0)) {
            lost_ = false;
            say(line_, column_of(p), "colour lost at the line end: Synchronet, reading pipe codes, goes back to "
                                     "light grey there; state the colour again at the start of the row");
        }
        if (!shown) return;
        last_text_line_ = line_;
        if (any_pause_ && !after_pause_line_) after_pause_line_ = line_, after_pause_column_ = column_of(p);
    }

    void line_end(const uint8_t* next) {
        if (coloured_line_ && attr_ != 0x07) lost_ = true;
        if (coloured_line_) attr_ = 0x07;
        coloured_line_ = false;
        if (pause_on_line_) {
            end_page();
            pause_on_line_ = false;
        } else {
            start_row(line_ + 1);
        }
        ++line_;
        line_start_ = in_.offset(next);
    }

    void clear() {
        end_page();
        pause_on_line_ = false;
    }

    void pause() {
        if (col_ == kScreenCols) start_row(line_);
        rows_ = std::max(rows_, row_ + 1);
        pause_on_line_ = true;
        any_pause_ = true;
        after_pause_line_ = 0;
    }

    void end_page() {
        if (paged_ && rows_ > kPageRows)
            say(row25_line_, 1, "page taller than 24 rows (" + std::to_string(rows_) + "): the caller's screen scrolls");
        row_ = rows_ = 0;
        col_ = 0;
    }

    DosTextReader& in_;
    Reading reading_;
    bool paged_;
    const std::function<void(const Finding&)>& report_;
    uint64_t line_ = 1, line_start_ = 0;
    uint64_t row_ = 0, rows_ = 0, row25_line_ = 0;
    int col_ = 0;
    bool pause_on_line_ = false, any_pause_ = false;
    uint64_t wide_line_ = 0, last_text_line_ = 0;
    uint64_t after_pause_line_ = 0, after_pause_column_ = 0;
    uint8_t attr_ = 0x07;
    bool coloured_line_ = false, lost_ = false;
};

}  // namespace

bool check_package_file(const std::string& path, std::string_view package,
                        const std::function<void(const Finding&)>& report) {
    Reading reading;
    if (package == "synchronet")
        reading = Reading::synchronet;
    else if (package == "mystic")
        reading = Reading::pipe;
    else if (package == "renegade")
        reading = Reading::renegade;
    else if (package == "pcboard")
        reading = Reading::pcboard;
    else if (package == "enigma")
        reading = Reading::enigma;
    else {
        errno = 0;
        return false;
    }
    DosTextReader in;
    if (!in.open(path, no_marks)) return false;
    PackageChecker checker(in, reading, report);
    checker.run();
    errno = in.error();
    return !in.failed();
}
