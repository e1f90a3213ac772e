#include "support/package_readers.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string_view>

namespace {

constexpr Cell kBlank{' ', 0x07};

bool upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
int hex_value(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool capital(char c) { return c >= 'A' && c <= 'Z'; }

// The caller's screen as pages: writing the 80th column moves the cursor to
// the next row at once, as on a DOS screen, so a line end after a full row
// would show as an extra row.
class Pages {
public:
    void put(uint8_t ch) {
        if (pages_.empty()) clear();
        ReadPage& page = pages_.back();
        while (page.rows.size() <= row_) page.rows.push_back(blank_row());
        page.rows[row_][static_cast<size_t>(col_)] = {ch, attr};
        if (++col_ == kScreenCols) ++row_, col_ = 0;
    }
    void carriage_return() { col_ = 0; }
    void line_feed() { ++row_; }
    // A new page; the one before keeps the rows up to where the cursor stood.
    void clear() {
        close_page();
        pages_.push_back({});
        row_ = 0;
        col_ = 0;
    }
    void pause_code() {
        if (pages_.empty()) clear();
        pages_.back().pause = PagePosition{row_, col_};
    }
    void prompt() {
        if (pages_.empty()) clear();
        ++pages_.back().prompts;
    }
    int col() const { return col_; }
    std::vector<ReadPage> pages() {
        close_page();
        return pages_;
    }
    uint8_t attr = 0x07;

private:
    static ScreenRow blank_row() {
        ScreenRow r;
        r.fill(kBlank);
        return r;
    }
    void close_page() {
        if (pages_.empty()) return;
        uint64_t rows = col_ > 0 ? row_ + 1 : row_;
        while (pages_.back().rows.size() < rows) pages_.back().rows.push_back(blank_row());
    }
    std::vector<ReadPage> pages_;
    uint64_t row_ = 0;
    int col_ = 0;
};

// A line end of the file: CR LF, or LF alone.
size_t line_end_at(std::string_view rest) {
    if (rest.starts_with("\r\n")) return 2;
    return rest.starts_with("\n") ? 1 : 0;
}

void plain(Pages& s, char c) {
    if (c == '\r')
        s.carriage_return();
    else if (c == '\n')
        s.line_feed();
    else
        s.put(static_cast<uint8_t>(c));
}

// The word of "@WORD@" at the start of `rest`: what lies between the "@"
// and the next "@" when that holds no blank and no control byte; none when
// there is no such word.
std::optional<std::string_view> at_word(std::string_view rest) {
    size_t end = rest.find('@', 1);
    if (end == std::string_view::npos || end == 1) return std::nullopt;
    std::string_view word = rest.substr(1, end - 1);
    for (char c : word)
        if (static_cast<unsigned char>(c) <= ' ') return std::nullopt;
    return word;
}

// --- Synchronet ---------------------------------------------------------

// The terminal's counters as Synchronet keeps them: the row (at most the
// last of the screen), the column, the count of rows since the last pause
// (counted once a line has ended after text) and the column of the last CR.
class SynchronetReader {
public:
    SynchronetReader(const SynchronetSettings& settings, PackageReading& out) : settings_(settings), out_(out) {}

    void read(std::string_view bytes) {
        for (size_t i = 0; i < bytes.size();) {
            std::string_view rest = bytes.substr(i);
            i += step(rest);
        }
        out_.pages = screen_.pages();
    }

private:
    size_t step(std::string_view rest) {
        char c = rest[0];
        if (c == '\x01' && rest.size() > 1) {
            ctrl_a(rest[1]);
            return 2;
        }
        if (settings_.extra_attrs) {
            if (rest.size() >= 4 && rest[0] == '@' && rest[1] == 'X' && upper_hex(rest[2]) && upper_hex(rest[3]))
                return acted(rest.substr(0, 4));
            if (rest.size() >= 4 && rest[0] == '@' && rest[3] == '@' && upper_hex(rest[1]) && upper_hex(rest[2]))
                return acted(rest.substr(0, 4));
            if (rest.size() >= 3 && c == '|' && digit(rest[1]) && digit(rest[2])) return acted(rest.substr(0, 3));
            if (rest.size() >= 2 && c == '|' && std::isalpha(static_cast<unsigned char>(rest[1])))
                return acted(rest.substr(0, 2));
            if (rest.size() >= 2 && c == '\x03' && digit(rest[1])) return acted(rest.substr(0, 2));
        }
        if (c == '\x1b') return acted(rest.substr(0, 1));
        if (c == '@') {
            if (size_t n = at_code(rest)) return acted(rest.substr(0, n));
        }
        if (size_t n = line_end_at(rest)) {
            newline();
            return n;
        }
        if (c == '\r') {
            before_char();
            carriage_return();
            check_pause();
            return 1;
        }
        if (c == '\x0c') {
            form_feed();
            return 1;
        }
        before_char();
        screen_.put(static_cast<uint8_t>(c));
        if (++column_ == kScreenCols) {   // the screen has moved to the next row already
            lastcrcol_ = kScreenCols;
            column_ = 0;
            count_row();
        }
        check_pause();
        return 1;
    }

    // The length of the @ code at the start of `rest` that Synchronet
    // expands, 0 when it prints the "@": the word up to the next "@" within
    // 127 characters, not starting with a digit, holding no white space;
    // a "|" or a "-L" style format is cut off it; any word left is taken
    // for a code (every name of its text strings is one).
    static size_t at_code(std::string_view rest) {
        std::string_view window = rest.substr(1, 127);
        size_t end = window.find('@');
        if (end == std::string_view::npos) return 0;
        std::string_view sp = window.substr(0, end);
        if (!sp.empty() && digit(sp[0])) return 0;
        if (sp.find_first_of(" \t\r\n") != std::string_view::npos) return 0;
        if (!sp.empty() && (sp[0] == '~' || sp[0] == '`' || sp[0] == '!')) return end + 2;
        if (size_t bar = sp.find('|'); bar != std::string_view::npos) {
            sp = sp.substr(0, bar);
        } else if (sp.find(':') == std::string_view::npos) {
            for (std::string_view f : {"-L", "-R", "-C", "-W", "-Z", "-T", "-U", "->"})
                if (size_t at = sp.find(f); at != std::string_view::npos) {
                    sp = sp.substr(0, at);
                    break;
                }
        }
        if (sp.empty()) return 0;
        for (char ch : sp)
            if (static_cast<unsigned char>(ch) < 0x20) return 0;
        return end + 2;
    }

    size_t acted(std::string_view code) {
        out_.acted_on.emplace_back(code);
        return code.size();
    }

    // A code the exports never write is recorded.
    void ctrl_a(char x) {
        static const std::string_view kForeground = "KRGYBMCW";
        static constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};   // ANSI order to the PC's
        char u = static_cast<char>(std::toupper(static_cast<unsigned char>(x)));
        uint8_t& a = screen_.attr;
        if (size_t fg = kForeground.find(u); fg != std::string_view::npos && u != 0)
            a = static_cast<uint8_t>((a & 0xF8) | kPcColour[fg]);
        else if (u >= '0' && u <= '7')
            a = static_cast<uint8_t>((a & 0x8F) | kPcColour[u - '0'] << 4);
        else if (u == 'N')
            a = 0x07;
        else if (u == 'H')
            a |= 0x08;
        else if (u == 'I' || u == 'E')
            a |= 0x80;
        else if (u == 'L')
            form_feed();
        else if (u == 'P')
            screen_.pause_code(), pause();
        else if (u == 'Q')
            lncntr_ = 0;
        else
            out_.acted_on.push_back(std::string("\x01") + x);
    }

    void inc_row() {
        screen_.line_feed();
        count_row();
    }
    void count_row() {
        term_row_ = std::min(term_row_ + 1, settings_.rows - 1);
        if (lncntr_ || lastcrcol_) ++lncntr_;
    }
    void carriage_return() {
        lastcrcol_ = column_;
        column_ = 0;
        screen_.carriage_return();
    }
    void newline() {
        carriage_return();
        inc_row();
        check_pause();
    }
    void pause() {
        lncntr_ = 0;
        screen_.prompt();
    }
    void check_pause() {
        if (settings_.screen_pause && lncntr_ == settings_.rows - 1) pause();
    }
    // What comes before a character goes out: a counter past the screen
    // pauses at the start of a row.
    void before_char() {
        if (lncntr_ >= settings_.rows - 1 && column_ == 0) {
            lncntr_ = settings_.rows - 1;
            check_pause();
        }
    }
    // A clear screen pauses first (whatever the caller's screen pause) when
    // a row was counted since the last pause.
    void form_feed() {
        before_char();
        if (lncntr_ > 0 && term_row_ > 0) {
            // Its line end moves the counters only: the page ends here.
            lncntr_ = 0;
            lastcrcol_ = column_;
            column_ = 0;
            count_row();
            lncntr_ = 0;
            pause();
        }
        screen_.clear();
        term_row_ = 0;
        column_ = 0;
        lncntr_ = 0;
        lastcrcol_ = 0;
    }

    const SynchronetSettings& settings_;
    PackageReading& out_;
    Pages screen_;
    int term_row_ = 0, column_ = 0, lastcrcol_ = 0;
    int lncntr_ = 0;
};

}  // namespace

PackageReading read_synchronet(const std::string& bytes, const SynchronetSettings& settings) {
    PackageReading out;
    SynchronetReader(settings, out).read(bytes);
    return out;
}

PackageReading read_pipe(const std::string& bytes, const PipeSettings& settings) {
    PackageReading out;
    Pages s;
    bool coloured_line = false;
    std::string_view all = bytes;
    for (size_t i = 0; i < all.size();) {
        std::string_view rest = all.substr(i);
        if (rest[0] == '|' && rest.size() >= 3) {
            std::string_view code = rest.substr(1, 2);
            if (digit(code[0]) && digit(code[1])) {
                int n = (code[0] - '0') * 10 + (code[1] - '0');
                if (n < 16)
                    s.attr = static_cast<uint8_t>((s.attr & 0xF0) | n);
                else if (n < 24)
                    s.attr = static_cast<uint8_t>((s.attr & 0x0F) | (n - 16) << 4);
                else if (n < 32)
                    s.attr = static_cast<uint8_t>((s.attr & 0x0F) | 0x80 | (n - 24) << 4);
                else
                    out.acted_on.emplace_back(rest.substr(0, 3));
                coloured_line = true;
                i += 3;
                continue;
            }
            if (code == "CL" || code == "PA") {
                if (code == "CL")
                    s.clear();
                else
                    s.pause_code(), s.prompt();
                i += 3;
                continue;
            }
            if ((capital(code[0]) || digit(code[0])) && (capital(code[1]) || digit(code[1]))) {
                out.acted_on.emplace_back(rest.substr(0, 3));
                i += 3;
                continue;
            }
        }
        if (rest[0] == '%' && rest.size() >= 3 && capital(rest[1]) && (capital(rest[2]) || digit(rest[2]) || rest[2] == '#'))
            out.acted_on.emplace_back(rest.substr(0, 3));
        if (rest[0] == '@' && rest.size() >= 2 && std::isalnum(static_cast<unsigned char>(rest[1])))
            out.acted_on.emplace_back(rest.substr(0, 2));
        if (size_t n = line_end_at(rest)) {
            if (settings.grey_at_line_end && coloured_line) s.attr = 0x07;
            coloured_line = false;
            s.carriage_return();
            s.line_feed();
            i += n;
            continue;
        }
        plain(s, rest[0]);
        ++i;
    }
    out.pages = s.pages();
    return out;
}

namespace {

// The "@" dialects: a colour code (its length, 0 when `rest` starts none),
// then @CLS@, the pause code, and any other "@WORD@" a macro.
PackageReading read_at_codes(const std::string& bytes, std::string_view pause,
                             const std::function<size_t(std::string_view, Pages&, PackageReading&)>& colour) {
    PackageReading out;
    Pages s;
    std::string_view all = bytes;
    for (size_t i = 0; i < all.size();) {
        std::string_view rest = all.substr(i);
        if (size_t n = colour(rest, s, out)) {
            i += n;
        } else if (rest.starts_with("@CLS@")) {
            s.clear();
            i += 5;
        } else if (rest.starts_with(pause)) {
            s.pause_code();
            s.prompt();
            i += pause.size();
        } else if (std::optional<std::string_view> word = rest[0] == '@' ? at_word(rest) : std::nullopt) {
            out.acted_on.emplace_back(rest.substr(0, word->size() + 2));   // a macro (PCBoard's @PAUSE@ among them)
            i += word->size() + 2;
        } else {
            plain(s, rest[0]);
            ++i;
        }
    }
    out.pages = s.pages();
    return out;
}

}  // namespace

PackageReading read_pcboard(const std::string& bytes) {
    uint8_t saved = 0x07;
    return read_at_codes(bytes, "@WAIT@", [&](std::string_view rest, Pages& s, PackageReading& out) -> size_t {
        if (rest.size() < 4 || rest[0] != '@' || rest[1] != 'X' || !upper_hex(rest[2]) || !upper_hex(rest[3])) return 0;
        uint8_t attr = static_cast<uint8_t>(hex_value(rest[2]) << 4 | hex_value(rest[3]));
        if (attr == 0x00 || attr == 0xFF) out.acted_on.emplace_back(rest.substr(0, 4));   // the exports never save or restore
        if (attr == 0x00)
            saved = s.attr;
        else
            s.attr = attr == 0xFF ? saved : attr;
        return 4;
    });
}

PackageReading read_wildcat(const std::string& bytes) {
    return read_at_codes(bytes, "@N@@PAUSE@", [](std::string_view rest, Pages& s, PackageReading&) -> size_t {
        if (rest.size() < 4 || rest[0] != '@' || rest[3] != '@' || !upper_hex(rest[1]) || !upper_hex(rest[2])) return 0;
        s.attr = static_cast<uint8_t>(hex_value(rest[1]) << 4 | hex_value(rest[2]));
        return 4;
    });
}

PackageReading read_enigma_art(const std::string& bytes) {
    PackageReading out;
    Pages s;
    std::string_view all = std::string_view(bytes).substr(0, bytes.find('\x1a'));
    static constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (size_t i = 0; i < all.size();) {
        std::string_view rest = all.substr(i);
        if (rest.starts_with("\x1b[")) {
            size_t end = rest.find_first_not_of("0123456789;", 2);
            if (end == std::string_view::npos || rest[end] != 'm') {
                out.acted_on.emplace_back(rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1));
                i += end == std::string_view::npos ? rest.size() : end + 1;
                continue;
            }
            std::string_view params = rest.substr(2, end - 2);
            for (size_t from = 0; from <= params.size();) {
                size_t semi = std::min(params.find(';', from), params.size());
                int n = from == semi ? 0 : std::stoi(std::string(params.substr(from, semi - from)));
                uint8_t& a = s.attr;
                if (n == 0)
                    a = 0x07;
                else if (n == 1)
                    a |= 0x08;
                else if (n == 5)
                    a |= 0x80;
                else if (n >= 30 && n <= 37)
                    a = static_cast<uint8_t>((a & 0xF8) | kPcColour[n - 30]);
                else if (n >= 40 && n <= 47)
                    a = static_cast<uint8_t>((a & 0x8F) | kPcColour[n - 40] << 4);
                else
                    out.acted_on.push_back("SGR " + std::to_string(n));
                from = semi + 1;
            }
            i += end + 1;
            continue;
        }
        if (rest[0] == '\x1b') out.acted_on.emplace_back("ESC");
        if (rest[0] == '%' && rest.size() >= 3 && capital(rest[1]) && capital(rest[2]))
            out.acted_on.emplace_back(rest.substr(0, 3));
        plain(s, rest[0]);
        ++i;
    }
    out.pages = s.pages();
    return out;
}
