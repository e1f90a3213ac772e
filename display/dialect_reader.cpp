#include "display/dialect_reader.h"

#include <array>

#include "display/utf8_glyphs.h"
#include "kit/pc_colours.h"

namespace {

constexpr uint8_t kCtrlZ = 0x1A;

int hex_upper(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A dialect read a code (or a character) at a time: `take` looks at the
// bytes from one position and says how many it took, 0 when it needs more
// than there are (never at the end of the file). What it could not take
// yet waits for the next bytes.
class CodeReader : public DialectReader {
public:
    CodeReader(BoardTextWriter& out, bool utf8) : out_(out), utf8_(utf8) {}

    void feed(std::string_view bytes) override {
        if (ended_) return;
        std::string_view data = bytes;
        if (!held_.empty()) {
            held_.append(bytes);
            data = held_;
        }
        size_t at = run(data, false);
        std::string rest(data.substr(at));
        held_ = std::move(rest);
    }

    void finish() override {
        if (!ended_) run(held_, true);
        held_.clear();
        out_.flush();
    }

protected:
    virtual size_t take_code(std::string_view s, bool final) = 0;   // s[0] starts a code
    virtual bool starts_code(uint8_t c) const = 0;
    // Nothing after this shows.
    void end_file() { ended_ = true; }

    BoardTextWriter& out_;

private:
    size_t run(std::string_view s, bool final) {
        size_t at = 0;
        while (at < s.size() && !ended_) {
            const uint8_t c = static_cast<uint8_t>(s[at]);
            size_t n = 1;
            if (c == kCtrlZ) ended_ = true;
            else if (c == '\r') {}
            else if (c == '\n') out_.line_end();
            else if (c == '\t') out_.tab();
            else if (starts_code(c)) {
                n = take_code(s.substr(at), final);
                if (n == 0) break;
            } else if (utf8_ && c >= 0x80) {
                glyphs_.clear();
                n = take_utf8_glyph(s.substr(at), final, glyphs_);
                if (n == 0) break;
                for (char g : glyphs_) out_.text(static_cast<uint8_t>(g));
            } else out_.text(c);
            at += n;
        }
        return ended_ ? s.size() : at;
    }

    bool utf8_;
    std::string glyphs_;
    std::string held_;
    bool ended_ = false;
};

class PcboardReader final : public CodeReader {
public:
    using CodeReader::CodeReader;

protected:
    bool starts_code(uint8_t c) const override { return c == '@'; }
    size_t take_code(std::string_view s, bool final) override {
        static constexpr std::string_view kLongest = "@PAUSE@";
        if (s.size() < kLongest.size() && !final) return 0;
        if (s.size() >= 4 && s[1] == 'X' && hex_upper(s[2]) >= 0 && hex_upper(s[3]) >= 0) {
            const uint8_t a = static_cast<uint8_t>(hex_upper(s[2]) << 4 | hex_upper(s[3]));
            if (a == 0x00) saved_ = out_.attr();
            else if (a == 0xFF) out_.attr(saved_);
            else out_.attr(a);
            return 4;
        }
        auto is = [&](std::string_view code) { return s.substr(0, code.size()) == code; };
        if (is("@CLS@")) {
            out_.clear_screen();
            return 5;
        }
        for (std::string_view code : {std::string_view("@PAUSE@"), std::string_view("@MORE@"), std::string_view("@WAIT@")})
            if (is(code)) {
                out_.pause();
                return code.size();
            }
        out_.text('@');
        return 1;
    }

private:
    uint8_t saved_ = 0x07;
};

class CtrlAReader final : public CodeReader {
public:
    using CodeReader::CodeReader;

protected:
    bool starts_code(uint8_t c) const override { return c == 0x01; }
    size_t take_code(std::string_view s, bool final) override {
        if (s.size() < 2) return final ? 1 : 0;
        if (s[1] == '\r' || s[1] == '\n') return 1;   // no code: the line end stays
        // Synchronet's colour letters and background digits in ANSI's order
        // (red 1, blue 4), as PC colours (blue 1, red 4).
        static constexpr std::string_view kLetters = "KBGCRMYW";
        uint8_t a = out_.attr();
        const char c = s[1];
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        if (size_t f = kLetters.find(upper); f != std::string_view::npos && upper != 0) {
            a = static_cast<uint8_t>((a & 0xF8) | f);
        } else if (c >= '0' && c <= '7') {
            a = static_cast<uint8_t>((a & 0x8F) | kAnsiColourOrder[c - '0'] << 4);
        } else if (upper == 'H') {
            a |= 0x08;
        } else if (upper == 'I' || upper == 'E') {
            a |= 0x80;
        } else if (upper == 'N') {
            a = 0x07;
        } else if (upper == 'L') {
            out_.clear_screen();
        } else if (upper == 'P') {
            out_.pause();
        } else if (upper == 'Z') {
            end_file();   // Synchronet shows nothing after it
        }
        out_.attr(a);
        return 2;
    }
};

class PipeReader final : public CodeReader {
public:
    using CodeReader::CodeReader;

protected:
    bool starts_code(uint8_t c) const override { return c == '|'; }
    size_t take_code(std::string_view s, bool final) override {
        if (s.size() < 3 && !final) return 0;
        if (s.size() >= 3 && s[1] >= '0' && s[1] <= '3' && s[2] >= '0' && s[2] <= '9') {
            const int n = (s[1] - '0') * 10 + (s[2] - '0');
            if (n <= 31) {
                const uint8_t a = out_.attr();
                out_.attr(static_cast<uint8_t>(n < 16 ? (a & 0xF0) | n : (a & 0x0F) | (n - 16) << 4));
                return 3;
            }
        }
        if (s.substr(0, 3) == "|CL") {
            out_.clear_screen();
            return 3;
        }
        if (s.substr(0, 3) == "|PA") {
            out_.pause();
            return 3;
        }
        out_.text('|');
        return 1;
    }
};

}  // namespace

std::optional<DisplayDialect> dialect_named(std::string_view name) {
    for (DisplayDialect d : {DisplayDialect::board, DisplayDialect::pcboard, DisplayDialect::ctrl_a,
                             DisplayDialect::pipe, DisplayDialect::ansi})
        if (dialect_name(d) == name) return d;
    return std::nullopt;
}

std::string_view dialect_name(DisplayDialect dialect) {
    switch (dialect) {
        case DisplayDialect::board: return "wildcat";
        case DisplayDialect::pcboard: return "pcboard";
        case DisplayDialect::ctrl_a: return "ctrl-a";
        case DisplayDialect::pipe: return "pipe";
        case DisplayDialect::ansi: return "ansi";
    }
    return "";
}

std::unique_ptr<DialectReader> make_dialect_reader(DisplayDialect dialect, BoardTextWriter& out, bool utf8) {
    switch (dialect) {
        case DisplayDialect::pcboard: return std::make_unique<PcboardReader>(out, utf8);
        case DisplayDialect::ctrl_a: return std::make_unique<CtrlAReader>(out, utf8);
        case DisplayDialect::pipe: return std::make_unique<PipeReader>(out, utf8);
        case DisplayDialect::ansi: return make_ansi_reader(out, utf8);
        case DisplayDialect::board: break;
    }
    return nullptr;
}

DisplayDialect detect_dialect(std::string_view head, std::optional<int> sauce_type) {
    if (sauce_type == 1) return DisplayDialect::ansi;
    if (sauce_type == 4) return DisplayDialect::pcboard;
    // The board's own codes weigh more: its files are what the viewer reads
    // most, and news text in them may hold another dialect's codes as text.
    // A pause line weighs most, as no other dialect's file has one.
    std::array<size_t, 5> codes{};
    auto count = [&](DisplayDialect d, size_t weight = 1) { codes[static_cast<size_t>(d)] += weight; };
    auto hex_any = [](char c) { return hex_upper(c) >= 0 || (c >= 'a' && c <= 'f'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t i = 0; i < head.size(); ++i) {
        const std::string_view s = head.substr(i);
        if (s[0] == static_cast<char>(kCtrlZ)) break;
        if (s.size() < 3) continue;
        if (s[0] == 0x1B && s[1] == '[') count(DisplayDialect::ansi);
        else if (s[0] == 0x01 && std::string_view("KRGYBMCWkrgybmcw01234567HhIiNnLlPpEe").find(s[1]) != std::string_view::npos)
            count(DisplayDialect::ctrl_a);
        else if (s[0] == '|' && ((s[1] >= '0' && s[1] <= '3' && digit(s[2])) || s.substr(0, 3) == "|CL" ||
                                 s.substr(0, 3) == "|PA"))
            count(DisplayDialect::pipe);
        else if (s[0] == '@' && s.size() >= 4 && s[1] == 'X' && hex_upper(s[2]) >= 0 && hex_upper(s[3]) >= 0)
            count(DisplayDialect::pcboard);
        else if (s[0] == '@' && s.size() >= 4 && hex_any(s[1]) && hex_any(s[2]) && s[3] == '@')
            count(DisplayDialect::board, 2);
        else if (s.substr(0, 10) == "@N@@PAUSE@")
            count(DisplayDialect::board, 8);
    }
    size_t best = static_cast<size_t>(DisplayDialect::board);
    for (size_t d = 0; d < codes.size(); ++d)
        if (codes[d] > codes[best]) best = d;
    return static_cast<DisplayDialect>(best);
}
