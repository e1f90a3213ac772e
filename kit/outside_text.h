// Text from outside the board (files written by Linux scripts and editors,
// keys typed or pasted in a UTF-8 terminal) turned into the CP437 bytes that
// the board's files and screen hold.
//
// A whole text is read as UTF-8 when all of it is valid UTF-8 and it holds
// a character outside ASCII that CP437 art would not give: anything but a
// two-byte sequence whose CP437 reading is a box or block character and a
// shade or box character ("\xC4\xBF", "─┐", is U+013F in UTF-8), unless
// that sequence is a letter or sign that news is likely to hold (Latin-1,
// Greek "α" to "ο", Cyrillic "а" to "п", ...). Otherwise it is CP437 and
// passes byte for byte. The choice is made once for the whole text, never
// per sequence. A character of UTF-8 text that has neither a CP437 glyph nor
// a plain form becomes "?", and is counted with the replaced ones.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What one Unicode character becomes in the board's CP437 text.
struct Cp437Form {
    // Its CP437 byte; or its plain ASCII form ("EUR" for the euro sign, "-"
    // for a dash, nothing for a combining accent); or "?" when it has none.
    std::string bytes;
    // Anything but the character's own CP437 byte (or its own ASCII byte).
    bool replaced = false;
    // The character had no form at all and became "?".
    bool unknown = false;
};

// One Unicode character, as typed keys give them. ASCII, control characters
// included, stays as it is. The CP437 glyphs that sit at control positions
// (0x01-0x1F, 0x7F: smileys, arrows, the house) are given plain forms too:
// as bytes they would act as control characters in the board's files (0x1A
// ends a DOS text file).
Cp437Form cp437_form(char32_t code_point);

enum class OutsideEncoding { cp437, utf8 };

// Decides how a text read piece by piece is to be taken. Feed it every
// piece in order, then ask for the result.
class OutsideEncodingScan {
public:
    void add(std::string_view piece);
    OutsideEncoding result() const;

private:
    bool valid_ = true;    // every sequence so far well formed
    bool text_ = false;    // a character outside ASCII that CP437 art would not give seen
    char32_t partial_ = 0;     // the sequence under way
    int missing_ = 0;          // its continuation bytes still to come
    char32_t least_ = 0;       // the least code point its length may encode
};

// The encoding of a whole text held in memory.
OutsideEncoding outside_encoding(std::string_view whole_text);

// Converts a text piece by piece, in the encoding decided for all of it; a
// UTF-8 sequence may be split between two pieces. Counts the characters
// that were replaced and the lines (counted by line feeds, from 1) where
// that happened. A byte order mark at the very start of UTF-8 text is
// dropped without counting.
class OutsideTextConverter {
public:
    explicit OutsideTextConverter(OutsideEncoding encoding) : encoding_(encoding) {}

    std::string convert(std::string_view piece);
    // A piece known to be CP437 inside the text (a page that the board's
    // own editor added to a file of UTF-8 text): passed byte for byte, its
    // lines counted. A sequence left unfinished before it becomes "?".
    std::string pass_cp437(std::string_view piece);
    // What an unfinished sequence left at the end of the text becomes ("?").
    std::string finish();

    size_t replaced() const { return replaced_; }
    size_t replaced_lines() const { return replaced_lines_; }
    size_t first_replaced_line() const { return first_replaced_line_; }

private:
    void put(char32_t code_point, std::string& out);

    OutsideEncoding encoding_;
    char32_t partial_ = 0;
    int missing_ = 0;
    bool at_start_ = true;
    size_t line_ = 1;
    size_t replaced_ = 0;
    size_t replaced_lines_ = 0;
    size_t first_replaced_line_ = 0;
    size_t last_replaced_line_ = 0;
};

// A whole text held in memory, decided and converted.
std::string outside_text_to_cp437(std::string_view whole_text);

// The one line for standard error (without its line end) that says how
// many characters of `what` were replaced and on which line; empty when
// none were.
std::string replacement_report(const OutsideTextConverter& converter, std::string_view what);
