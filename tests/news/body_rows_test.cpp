// How news lines fill the 72 columns of body lines: wider lines go on,
// broken at a blank; tabs; colour codes that take no column.
#include "news/body_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string pad(std::string s, size_t columns = 72) { return s + std::string(columns - s.size(), ' '); }

// Text of n columns: words of nine letters and a blank.
std::string words(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += i % 10 == 9 ? ' ' : static_cast<char>('a' + i % 10);
    return s;
}

struct RowsCase {
    std::string line;
    std::vector<std::string> rows;
    const char* why;
};

TEST(BodyRows, LinesFillSeventyTwoColumnsAndGoOnWithoutLosingACharacter) {
    const std::string x72(72, 'x');
    const RowsCase cases[] = {
        {"\n", {pad("")}, "an empty line is one row of blanks"},
        {"Hello\n", {pad("Hello")}, "a short line"},
        {"last", {pad("last")}, "no line end"},
        {x72 + "\n", {x72}, "exactly 72 columns"},
        {x72 + "yz\n", {x72, pad("yz")}, "no blank: broken after column 72"},
        {x72 + " \n", {x72}, "a blank at the border is the break, nothing follows"},
        {x72 + "   more\n", {x72, pad("more")}, "blanks at the break go"},
        {words(80) + "\n", {pad(words(69)), pad(words(80).substr(70))}, "broken at the last blank"},
        {words(150), {pad(words(69)), pad(words(139).substr(70)), pad(words(150).substr(140))}, "three rows"},
        {"a\tb\n", {pad("a       b")}, "tab to column 8"},
        {"12345678\tb\n", {pad("12345678        b")}, "tab on a stop goes to the next"},
        {"@0F@white@07@grey\n", {"@0F@white@07@grey" + std::string(63, ' ')}, "colour codes take no column"},
        {"@0F@" + x72 + "\n", {"@0F@" + x72}, "72 columns after a code fill the row"},
        {"@0F@" + x72 + "yz\n", {"@0F@" + x72, "@0F@" + pad("yz")}, "the colour goes on in the next row"},
        {"@1E@" + words(75) + "\n", {"@1E@" + pad(words(69)), "@1E@" + pad(words(75).substr(70))},
         "broken at a blank, colour kept"},
        {std::string("ab\0cd\n", 6), {pad("ab")}, "text after a NUL is no part of it"},
    };
    for (const RowsCase& c : cases) EXPECT_EQ(body_rows(c.line), c.rows) << c.why;
}

// A row of `columns` columns on the caller's screen, its codes besides.
std::string row(const std::string& bytes, size_t columns) { return bytes + std::string(72 - columns, ' '); }

TEST(BodyRows, NewsTextNeverFormsACodeOrAControl) {
    const std::string x70(70, 'x');
    const RowsCase cases[] = {
        {"@CLS@x\n", {row("@@70@CLS@x", 6)}, "the clear-screen code"},
        {"@N@@PAUSE@\n", {row("@@70@N@@@70@PAUSE@", 10)}, "the pause code: both its words"},
        {"@SYSTEM.BBSNAME@ rules\n", {row("@@70@SYSTEM.BBSNAME@ rules", 22)}, "the board name"},
        {"@USER@ @cls@\n", {row("@@70@USER@ @@70@cls@", 12)}, "codes of the BBS's, any case"},
        {"@1E@hi @N@@PAUSE@\n", {row("@1E@hi @@1E@N@@@1E@PAUSE@", 13)}, "the colour in force breaks them"},
        {"@0F@N@@PAUSE@\n", {row("@0F@N@@@0F@PAUSE@", 9)}, "after a colour code"},
        {"mail sysop@bbs.example or @ home @@ a@b\n", {pad("mail sysop@bbs.example or @ home @@ a@b")},
         "an @ that starts no word closed by @"},
        {"@0F@ colour @7E@ codes stay\n", {row("@0F@ colour @7E@ codes stay", 19)}, "colour codes"},
        {x70 + " @CLS@\n", {row(x70, 70), row("@@70@CLS@", 5)}, "broken with its word to the next row"},
        {"\x1B[2J\x07\x08\x7F\x01\n", {pad("?[2J????")}, "ESC, BEL, BS, DEL, 0x01"},
        {"\xB0\xDB\xFF\n", {pad("\xB0\xDB\xFF")}, "CP437 glyphs above ASCII stay"},
    };
    for (const RowsCase& c : cases) EXPECT_EQ(body_rows(c.line), c.rows) << c.why;
}

}  // namespace
