#include "setup/board_name.h"

#include "kit/outside_text.h"

namespace {

// The next code point of UTF-8 text at `at`, moved past it; false for a
// sequence that is no valid UTF-8 (overlong, a surrogate, cut short).
bool next_code_point(const std::string& text, size_t& at, char32_t& out) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return false;
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[at + i]);
        if ((c & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    at += length;
    out = cp;
    return true;
}

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

std::optional<std::string> board_name_in_cp437(const std::string& typed, std::string& error, std::string& note) {
    note.clear();
    if (typed.find_first_not_of(" \t") == std::string::npos) {
        error = "the board name is empty";
        return std::nullopt;
    }
    if (typed.back() == ' ' || typed.back() == '\t') {
        error = "the board name ends in a blank, which VARNOK.CFG does not keep";
        return std::nullopt;
    }
    std::string cp437;
    size_t plain_forms = 0;
    for (size_t at = 0; at < typed.size();) {
        char32_t cp;
        if (!next_code_point(typed, at, cp)) {
            error = "the board name is no UTF-8 text";
            return std::nullopt;
        }
        if (is_control(cp)) {
            error = "the board name holds a control character";
            return std::nullopt;
        }
        Cp437Form form = cp437_form(cp);
        if (form.unknown) {
            error = "the board name holds a character that CP437 cannot show";
            return std::nullopt;
        }
        if (form.replaced) ++plain_forms;
        cp437 += form.bytes;
    }
    if (cp437.size() > kLongestBoardName) {
        error = "the board name is " + std::to_string(cp437.size()) + " characters long in CP437; at most " +
                std::to_string(kLongestBoardName) + " fit its line of VARNOK.CFG";
        return std::nullopt;
    }
    // The program takes the first lines of VARNOK.CFG as UTF-8 when they
    // read as UTF-8: a CP437 name whose bytes happen to be UTF-8 would come
    // back as other characters.
    if (outside_encoding(cp437) != OutsideEncoding::cp437) {
        error = "the board name's CP437 bytes read as UTF-8 text, so the program would show other characters";
        return std::nullopt;
    }
    if (plain_forms)
        note = std::to_string(plain_forms) + (plain_forms == 1 ? " character" : " characters") +
               " of the board name not in CP437 written in a plain form";
    return cp437;
}
