// What the renderer and the final-screen printer show for the model: glyphs
// one column wide, PC colours in the terminal's colour order, and the final
// screen as text with SGR colours.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

#include "kit/cp437.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_final_screen.h"
#include "terminal/terminal_glyphs.h"
#include "terminal/terminal_painter.h"

namespace {

class InLocale {
public:
    explicit InLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        available_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~InLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool available() const { return available_; }

private:
    std::string previous_;
    bool available_;
};

TEST(Glyphs, EveryByteTakesOneColumnInUtf8) {
    InLocale utf8("C.UTF-8");
    if (!utf8.available()) GTEST_SKIP() << "no C.UTF-8 locale";
    GlyphTable glyphs = make_glyph_table();
    for (int b = 0; b < 256; ++b) EXPECT_EQ(wcwidth(glyphs[b]), 1) << "byte " << b;
    EXPECT_EQ(glyphs[0xC9], L'\u2554');   // "╔" itself where the locale shows it
    EXPECT_EQ(glyphs[0x01], L'\u263A');
    EXPECT_EQ(glyphs[0x00], L' ');
}

TEST(Glyphs, PlainAsciiWhereTheLocaleHasNoBoxCharacters) {
    InLocale plain("C");
    GlyphTable glyphs = make_glyph_table();
    for (int b = 0; b < 256; ++b) {
        EXPECT_GE(glyphs[b], 0x20) << "byte " << b;
        EXPECT_LT(glyphs[b], 0x7F) << "byte " << b;
    }
    EXPECT_EQ(glyphs[0xC4], L'-');
    EXPECT_EQ(glyphs[0xBA], L'|');
    EXPECT_EQ(glyphs[0xC9], L'+');
    EXPECT_EQ(glyphs[0xDB], L'#');
    EXPECT_EQ(glyphs['A'], L'A');
}

TEST(Colours, PcOrderBecomesAnsiOrder) {
    // PC: black, blue, green, cyan, red, magenta, brown, light grey.
    const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(ansi_colour(pc), expected[pc]);
}

struct StyleCase {
    uint8_t attr;
    ColourDepth depth;
    CellStyle style;
};

TEST(Colours, AttributeToStyle) {
    const StyleCase cases[] = {
        {0x07, ColourDepth::sixteen, {7, 0, false, false, false}},
        {0x1E, ColourDepth::sixteen, {11, 4, false, false, false}},    // yellow on blue
        {0x4F, ColourDepth::sixteen, {15, 1, false, false, false}},    // white on red
        {0x1E, ColourDepth::eight, {3, 4, true, false, false}},        // bright by bold
        {0x08, ColourDepth::eight, {0, 0, true, false, false}},        // dark grey
        {0xCE, ColourDepth::sixteen, {11, 1, false, true, false}},     // bit 7 blinks
        {0x70, ColourDepth::none, {-1, -1, false, false, true}},       // light background reversed
        {0x3F, ColourDepth::none, {-1, -1, true, false, true}},
        {0x1F, ColourDepth::none, {-1, -1, true, false, false}},
        {0x07, ColourDepth::none, {-1, -1, false, false, false}},
    };
    for (const StyleCase& c : cases)
        EXPECT_EQ(style_of(c.attr, c.depth), c.style) << std::hex << int(c.attr) << " depth " << int(c.depth);
}

TEST(Colours, Sgr) {
    EXPECT_EQ(sgr(style_of(0x1E, ColourDepth::sixteen)), "\x1b[0;93;44m");
    EXPECT_EQ(sgr(style_of(0x1E, ColourDepth::eight)), "\x1b[0;1;33;44m");
    EXPECT_EQ(sgr(style_of(0xF0, ColourDepth::eight)), "\x1b[0;5;30;47m");
    EXPECT_EQ(sgr(style_of(0x70, ColourDepth::none)), "\x1b[0;7m");
}

TEST(FinalScreen, RowsInColourWithBlankEndsLeftOut) {
    InLocale utf8("C.UTF-8");
    if (!utf8.available()) GTEST_SKIP() << "no C.UTF-8 locale";
    ScreenModel screen;
    screen.cells[0][0] = {0xC9, 0x1F};
    screen.cells[0][1] = {0xCD, 0x1F};
    screen.cells[0][2] = {'A', 0x1E};
    screen.cells[1][3] = {' ', 0x70};   // a blank on grey still shows
    std::string text = final_screen_text(screen, ColourDepth::sixteen, make_glyph_table());
    std::string expected = "\x1b[0;97;44m" + std::string("╔═") + "\x1b[0;93;44mA\x1b[0m\n" +
                           "\x1b[0;37;40m   \x1b[0;30;47m \x1b[0m\n";
    for (int row = 2; row < kScreenRows; ++row) expected += "\x1b[0m\n";
    EXPECT_EQ(text, expected);
}

TEST(FinalScreen, FullRowIsEightyColumns) {
    InLocale utf8("C.UTF-8");
    if (!utf8.available()) GTEST_SKIP() << "no C.UTF-8 locale";
    ScreenModel screen;
    for (Cell& c : screen.cells[0]) c = {0xB0, 0x0B};
    std::string text = final_screen_text(screen, ColourDepth::eight, make_glyph_table());
    std::string row = text.substr(0, text.find('\n'));
    std::string expected = "\x1b[0;1;36;40m";
    for (int col = 0; col < kScreenCols; ++col) expected += "░";
    EXPECT_EQ(row, expected + "\x1b[0m");
}

TEST(FinalScreen, PlainTextWhereTheTerminalHasNoAttributes) {
    InLocale plain("C");
    ScreenModel screen;
    screen.cells[0][0] = {0xC9, 0x1F};
    screen.cells[0][1] = {'A', 0x70};
    std::string text = final_screen_text(screen, ColourDepth::plain, make_glyph_table());
    EXPECT_EQ(text.substr(0, 3), "+A\n");
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.size(), 3u + (kScreenRows - 1));
}

TEST(SizeMessage, NamesBothSizes) {
    EXPECT_EQ(size_message(70, 20), "Varnoke needs a terminal of at least 80 x 25 (this one is 70 x 20)");
}

}  // namespace
