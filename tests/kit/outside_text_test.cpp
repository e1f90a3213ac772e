// The rule for text from outside: which texts are UTF-8, and what each
// character becomes in CP437.
#include "kit/outside_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FormCase {
    char32_t code_point;
    const char* bytes;
    bool replaced;
    const char* why;
};

TEST(OutsideText, EachCharacterBecomesItsCp437ByteOrItsPlainForm) {
    const FormCase cases[] = {
        // ASCII, controls included, is never touched.
        {U'A', "A", false, "ASCII"},
        {U'\t', "\t", false, "tab"},
        {0x1A, "\x1A", false, "an ASCII control stays for the caller to judge"},
        // Characters CP437 has.
        {U'é', "\x82", false, "accented letter"},
        {U'£', "\x9C", false, "pound"},
        {U'½', "\xAB", false, "half"},
        {U'ß', "\xE1", false, "sharp s"},
        {U'µ', "\xE6", false, "micro"},
        {U'─', "\xC4", false, "box line"},
        {U'░', "\xB0", false, "shade"},
        {U'█', "\xDB", false, "block"},
        {0x00A0, "\xFF", false, "no-break space"},
        // CP437's glyphs at control positions get plain forms.
        {U'→', "->", true, "arrow at 0x1A would end a DOS file"},
        {U'☺', ":)", true, "smiley at 0x01"},
        {U'•', "o", true, "bullet at 0x07"},
        {U'¶', "?", true, "pilcrow at 0x14 has no plain form"},
        {U'⌂', "?", true, "house at 0x7F"},
        // Characters CP437 lacks: their nearest plain form.
        {U'—', "--", true, "em dash"},
        {U'–', "-", true, "en dash"},
        {U'“', "\"", true, "curly double quote"},
        {U'’', "'", true, "curly single quote"},
        {U'€', "EUR", true, "euro"},
        {U'ő', "o", true, "accent CP437 lacks dropped from its letter"},
        {0x0301, "", true, "a combining accent alone is dropped"},
        {U'¾', " 3/4 ", true, "three quarters"},
        {0xFB01, "fi", true, "ligature"},
        // Nothing near enough.
        {0x1F600, "?", true, "emoji"},
        {U'中', "?", true, "CJK"},
        {U'Ж', "?", true, "Cyrillic"},
    };
    for (const FormCase& c : cases) {
        Cp437Form form = cp437_form(c.code_point);
        EXPECT_EQ(form.bytes, c.bytes) << c.why;
        EXPECT_EQ(form.replaced, c.replaced) << c.why;
    }
}

struct EncodingCase {
    std::string text;
    OutsideEncoding encoding;
    std::string cp437;   // what the text becomes
    size_t replaced;     // characters counted as replaced
    const char* why;
};

TEST(OutsideText, ValidUtf8IsUtf8UnlessItMayBeCp437Art) {
    using enum OutsideEncoding;
    const EncodingCase cases[] = {
        // News in UTF-8: a character without a glyph or a plain form is one
        // "?" and the rest stays right.
        {"caf\xC3\xA9 \xF0\x9F\x98\x80\n", utf8, "caf\x82 ?\n", 1, "accented news and an emoji"},
        {"Snow \xE2\x98\x83 \xC3\xA9t\xC3\xA9", utf8, "Snow ? \x82t\x82", 1, "a snowman"},
        {"\xCE\xB1\xCE\xB2\xCE\xB3 \xCE\xA9", utf8, "\xE0?? \xEA", 2, "Greek: CP437 has alpha and omega"},
        {"\xD0\xB4\xD0\xB0, \xD1\x84", utf8, "??, ?", 3, "Cyrillic alone"},
        {"sch\xC3\xB6n \xC3\xBC 20\xC2\xB0", utf8, "sch\x94n \x81 20\xF8", 0, "letters whose bytes look like art"},
        {"\xC4\xB1", utf8, "i", 1, "Turkish dotless i alone"},
        {"\xC5\xBC\xC3\xB3\xC5\x82w", utf8, "z\xA2lw", 2, "Polish"},
        {"\xE2\x98\xBA ok", utf8, ":) ok", 1, "a control-position glyph"},
        {"\xEF\xBB\xBFnews\n", utf8, "news\n", 0, "a byte order mark alone"},
        // CP437 art whose bytes happen to be valid UTF-8, in otherwise ASCII text.
        {"\xC4\xBF corner", cp437, "\xC4\xBF corner", 0, "box line and corner (U+013F)"},
        {"\xC4\xB3 tee", cp437, "\xC4\xB3 tee", 0, "box line and vertical (U+0133)"},
        {"\xDB\xB0 shade", cp437, "\xDB\xB0 shade", 0, "block and light shade (U+06F0)"},
        {"\xCD\xBA double", cp437, "\xCD\xBA double", 0, "double lines (U+037A)"},
        {"\xDB\xB2\xDB\xB2 \xC4\xBF", cp437, "\xDB\xB2\xDB\xB2 \xC4\xBF", 0, "art of several pairs"},
        // Mixed: one character that art would not give makes it UTF-8.
        {"\xC4\xBF caf\xC3\xA9", utf8, "L caf\x82", 1, "a corner and an accented letter"},
        {"\xDB\xB0 \xE2\x80\x94", utf8, "? --", 2, "a shade pair and a dash"},
        // Not UTF-8 at all: CP437 byte for byte.
        {"Caf\x82 \xC4\xC4\xC4", cp437, "Caf\x82 \xC4\xC4\xC4", 0, "CP437 bytes, invalid as UTF-8"},
        {"caf\xC3\xA9 \xB0", cp437, "caf\xC3\xA9 \xB0", 0, "UTF-8 with one stray CP437 byte"},
        {"\xC0\xAF", cp437, "\xC0\xAF", 0, "overlong slash"},
        {"\xED\xA0\x80", cp437, "\xED\xA0\x80", 0, "surrogate"},
        {"\xF4\x90\x80\x80", cp437, "\xF4\x90\x80\x80", 0, "above U+10FFFF"},
        {"caf\xC3", cp437, "caf\xC3", 0, "sequence cut at the end"},
        {"\xC3\x41", cp437, "\xC3\x41", 0, "continuation missing"},
        {"plain ASCII\r\n", cp437, "plain ASCII\r\n", 0, "no character outside ASCII"},
        {"", cp437, "", 0, "empty"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(outside_encoding(c.text), c.encoding);
        OutsideTextConverter converter(outside_encoding(c.text));
        EXPECT_EQ(converter.convert(c.text) + converter.finish(), c.cp437);
        EXPECT_EQ(converter.replaced(), c.replaced);
    }
}

TEST(OutsideText, ConversionKeepsCp437TextAndConvertsUtf8) {
    EXPECT_EQ(outside_text_to_cp437("Caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve \xC2\xBD price\n"),
              "Caf\x82 -- na\x8Bve \xAB price\n");
    EXPECT_EQ(outside_text_to_cp437("\xDB\xB2\xDB\xB0 art"), "\xDB\xB2\xDB\xB0 art");
    EXPECT_EQ(outside_text_to_cp437("\xEF\xBB\xBFnews\n"), "news\n");
    EXPECT_EQ(outside_text_to_cp437("plain\r\n"), "plain\r\n");
}

TEST(OutsideText, SequencesSplitBetweenPiecesAndReplacementsCountedByLine) {
    const std::string text = "line one\nCaf\xC3\xA9 \xE2\x82\xAC" "5\nok\n\xE2\x80\x9Cquoted\xE2\x80\x9D\n";
    OutsideEncodingScan scan;
    for (char c : text) scan.add(std::string_view(&c, 1));
    ASSERT_EQ(scan.result(), OutsideEncoding::utf8);
    OutsideTextConverter converter(OutsideEncoding::utf8);
    std::string out;
    for (char c : text) out += converter.convert(std::string_view(&c, 1));
    out += converter.finish();
    EXPECT_EQ(out, "line one\nCaf\x82 EUR5\nok\n\"quoted\"\n");
    EXPECT_EQ(converter.replaced(), 3u);
    EXPECT_EQ(converter.replaced_lines(), 2u);
    EXPECT_EQ(converter.first_replaced_line(), 2u);
    EXPECT_EQ(replacement_report(converter, "DISP/IMPORT.$$$"),
              "3 characters of DISP/IMPORT.$$$ not in CP437 written as plain forms or \"?\": "
              "2 lines, the first line 2");

    OutsideTextConverter none(OutsideEncoding::utf8);
    none.convert("caf\xC3\xA9\n");
    EXPECT_EQ(replacement_report(none, "x"), "");
}

}  // namespace
