#include "kit/outside_text.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "kit/cp437.h"

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;

// Plain forms come from glibc's transliteration to ASCII, with the tables of
// the C.UTF-8 locale (accents dropped from their letters, dashes, quotes,
// the euro sign...), so that the result does not depend on the locale the
// program happens to run in. Without that locale the current one serves.
class Transliterator {
public:
    Transliterator() {
        locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        locale_t before = locale_ ? uselocale(locale_) : nullptr;
        to_ascii_ = iconv_open("ASCII//TRANSLIT", "UTF-32LE");
        if (before) uselocale(before);
    }
    Transliterator(const Transliterator&) = delete;
    Transliterator& operator=(const Transliterator&) = delete;

    // The plain form of one character; false when it has none. News that
    // needs plain forms needs the same few again and again: each is asked
    // of iconv once.
    bool plain_form(char32_t code_point, std::string& form) {
        auto known = known_.find(code_point);
        if (known == known_.end()) {
            std::string asked;
            bool has = ask_iconv(code_point, asked);
            known = known_.emplace(code_point, has ? std::optional<std::string>(asked) : std::nullopt).first;
        }
        if (!known->second) return false;
        form = *known->second;
        return true;
    }

private:
    bool ask_iconv(char32_t code_point, std::string& form) {
        if (to_ascii_ == reinterpret_cast<iconv_t>(-1)) return false;
        locale_t before = locale_ ? uselocale(locale_) : nullptr;
        unsigned char in[4] = {static_cast<unsigned char>(code_point), static_cast<unsigned char>(code_point >> 8),
                               static_cast<unsigned char>(code_point >> 16),
                               static_cast<unsigned char>(code_point >> 24)};
        char out[32];
        char* in_at = reinterpret_cast<char*>(in);
        char* out_at = out;
        size_t in_left = sizeof in, out_left = sizeof out;
        iconv(to_ascii_, nullptr, nullptr, nullptr, nullptr);
        size_t result = iconv(to_ascii_, &in_at, &in_left, &out_at, &out_left);
        if (before) uselocale(before);
        form.assign(out, out_at);
        // A character without a rule comes out as the locale's "?".
        return result != static_cast<size_t>(-1) && in_left == 0 && form != "?";
    }

    locale_t locale_ = nullptr;
    std::unordered_map<char32_t, std::optional<std::string>> known_;
    iconv_t to_ascii_ = reinterpret_cast<iconv_t>(-1);
};

Transliterator& transliterator() {
    static Transliterator instance;
    return instance;
}

// One step of strict UTF-8 decoding: no overlong forms, no surrogates,
// nothing above U+10FFFF.
enum class Step { more, done, invalid };

struct Utf8Decoder {
    char32_t partial = 0;
    char32_t least = 0;
    int missing = 0;

    Step feed(unsigned char c, char32_t& code_point) {
        if (missing > 0) {
            if ((c & 0xC0) != 0x80) return reset(), Step::invalid;
            partial = partial << 6 | (c & 0x3F);
            if (--missing > 0) return Step::more;
            code_point = partial;
            bool bad = code_point < least || code_point > kLastCodePoint ||
                       (code_point >= 0xD800 && code_point <= 0xDFFF);
            reset();
            return bad ? Step::invalid : Step::done;
        }
        if (c < 0x80) return code_point = c, Step::done;
        if (c >= 0xC2 && c <= 0xDF) return start(c & 0x1F, 1, 0x80);
        if (c >= 0xE0 && c <= 0xEF) return start(c & 0x0F, 2, 0x800);
        if (c >= 0xF0 && c <= 0xF4) return start(c & 0x07, 3, 0x10000);
        return Step::invalid;
    }
    bool unfinished() const { return missing > 0; }
    void reset() { partial = 0, least = 0, missing = 0; }

private:
    Step start(char32_t bits, int count, char32_t least_value) {
        partial = bits, missing = count, least = least_value;
        return Step::more;
    }
};

bool is_control_position(unsigned char byte) { return (byte >= 0x01 && byte <= 0x1F) || byte == 0x7F; }

// Whether the two bytes that encode `code_point` in UTF-8 may as well be
// CP437 art: the first byte of every two-byte sequence (0xC2-0xDF) is a
// box, block or half-block character in CP437, and a second byte from 0xB0
// to 0xBF a shade or box character ("\xC4\xBF" is "─┐", "\xDB\xB0" "█░").
// The letters and signs of those sequences that news is likely to hold
// (Latin-1's "°", "½", "ö", "ü", Turkish "ı", Polish and Czech "ż", "ž",
// Greek "α" to "ο", Cyrillic "а" to "п") are taken for text.
bool may_be_cp437_art(char32_t code_point) {
    if (code_point < 0x80 || code_point >= 0x800 || (code_point & 0x3F) < 0x30) return false;
    const char32_t first = code_point & ~char32_t{0x3F};   // the block of 64 that the first byte picks
    const bool likely_text = first == 0x80 || first == 0xC0 || first == 0x140 || first == 0x380 ||
                             first == 0x400 || code_point == 0x130 || code_point == 0x131;
    return !likely_text;
}

}  // namespace

Cp437Form cp437_form(char32_t code_point) {
    Cp437Form form;
    if (code_point < 0x80) {
        form.bytes.push_back(static_cast<char>(code_point));
        return form;
    }
    unsigned char byte;
    if (cp437_byte_of(code_point, byte) && !is_control_position(byte)) {
        form.bytes.push_back(static_cast<char>(byte));
        return form;
    }
    form.replaced = true;
    if (!transliterator().plain_form(code_point, form.bytes)) {
        form.bytes = "?";
        form.unknown = true;
    }
    return form;
}

void OutsideEncodingScan::add(std::string_view piece) {
    Utf8Decoder decoder{partial_, least_, missing_};
    for (char c : piece) {
        if (!valid_) return;
        char32_t cp;
        Step step = decoder.feed(static_cast<unsigned char>(c), cp);
        if (step == Step::invalid) valid_ = false;
        if (step != Step::done || cp < 0x80) continue;
        if (!may_be_cp437_art(cp)) text_ = true;
    }
    partial_ = decoder.partial, least_ = decoder.least, missing_ = decoder.missing;
}

OutsideEncoding OutsideEncodingScan::result() const {
    return valid_ && missing_ == 0 && text_ ? OutsideEncoding::utf8 : OutsideEncoding::cp437;
}

OutsideEncoding outside_encoding(std::string_view whole_text) {
    OutsideEncodingScan scan;
    scan.add(whole_text);
    return scan.result();
}

void OutsideTextConverter::put(char32_t code_point, std::string& out) {
    bool leading_mark = at_start_ && code_point == kByteOrderMark;
    at_start_ = false;
    if (leading_mark) return;
    Cp437Form form = cp437_form(code_point);
    out += form.bytes;
    if (!form.replaced) return;
    ++replaced_;
    if (last_replaced_line_ != line_) ++replaced_lines_;
    if (first_replaced_line_ == 0) first_replaced_line_ = line_;
    last_replaced_line_ = line_;
}

std::string OutsideTextConverter::convert(std::string_view piece) {
    if (encoding_ == OutsideEncoding::cp437) return std::string(piece);
    std::string out;
    out.reserve(piece.size());
    Utf8Decoder decoder{partial_, 0, missing_};
    for (char c : piece) {
        char32_t cp;
        Step step = decoder.feed(static_cast<unsigned char>(c), cp);
        if (step == Step::more) continue;
        // Text decided as UTF-8 holds no bad sequence; should one come all
        // the same, it is one character without a form.
        put(step == Step::done ? cp : kLastCodePoint + 1, out);
        if (step == Step::done && cp == '\n') ++line_;
    }
    partial_ = decoder.partial, missing_ = decoder.missing;
    return out;
}

std::string OutsideTextConverter::pass_cp437(std::string_view piece) {
    std::string out = finish();
    out.append(piece);
    line_ += static_cast<size_t>(std::count(piece.begin(), piece.end(), '\n'));
    if (!piece.empty()) at_start_ = false;
    return out;
}

std::string OutsideTextConverter::finish() {
    if (encoding_ == OutsideEncoding::cp437 || missing_ == 0) return {};
    missing_ = 0;
    std::string out;
    put(kLastCodePoint + 1, out);
    return out;
}

std::string outside_text_to_cp437(std::string_view whole_text) {
    OutsideTextConverter converter(outside_encoding(whole_text));
    return converter.convert(whole_text) + converter.finish();
}

std::string replacement_report(const OutsideTextConverter& converter, std::string_view what) {
    if (converter.replaced() == 0) return {};
    std::string line = std::to_string(converter.replaced()) + (converter.replaced() == 1 ? " character" : " characters");
    line += " of " + std::string(what) + " not in CP437 written as plain forms or \"?\": ";
    if (converter.replaced_lines() == 1) return line + "line " + std::to_string(converter.first_replaced_line());
    return line + std::to_string(converter.replaced_lines()) + " lines, the first line " +
           std::to_string(converter.first_replaced_line());
}
