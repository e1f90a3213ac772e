// What the renderer and the final-screen printer show for the model: glyphs
// one column wide, PC colours in the terminal's colour order, and the final
// screen as text with SGR colours.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>
#include <string_view>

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

// The keys of the line-drawing set that vt100's terminfo entry lists (no
// solid block), and those of the Linux console's (with one).
constexpr std::string_view kVt100Keys = "`afgjklmnopqrstuvwxyz{|}~";
constexpr std::string_view kLinuxKeys = "+,-.0`afghijklmnopqrstuvwxyz{|}~";

TEST(Glyphs, EveryByteTakesOneColumnInUtf8) {
    InLocale utf8("C.UTF-8");
    if (!utf8.available()) GTEST_SKIP() << "no C.UTF-8 locale";
    GlyphTable glyphs = make_glyph_table(kLinuxKeys);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(wcwidth(glyphs[b].ch), 1) << "byte " << b;
        EXPECT_FALSE(glyphs[b].line_drawing) << "byte " << b;   // the locale has every character
    }
    EXPECT_EQ(glyphs[0xC9].ch, L'\u2554');   // "╔" itself where the locale shows it
    EXPECT_EQ(glyphs[0x01].ch, L'\u263A');
    EXPECT_EQ(glyphs[0x00].ch, L' ');
}

struct GlyphCase {
    const char* what;
    std::string_view keys;   // the terminal's line-drawing set
    unsigned char byte;
    Glyph shown;
};

// In the C locale: the terminal's line-drawing set where it has the
// character or one near it, plain ASCII where it has none.
TEST(Glyphs, LineDrawingSetWhereTheLocaleHasNoBoxCharacters) {
    InLocale plain("C");
    const GlyphCase cases[] = {
        {"single line", kVt100Keys, 0xC4, {L'q', true}},
        {"double line as single", kVt100Keys, 0xCD, {L'q', true}},
        {"double upright", kVt100Keys, 0xBA, {L'x', true}},
        {"double corner", kVt100Keys, 0xC9, {L'l', true}},
        {"mixed corner", kVt100Keys, 0xD5, {L'l', true}},
        {"bottom right", kVt100Keys, 0xD9, {L'j', true}},
        {"tee", kVt100Keys, 0xC3, {L't', true}},
        {"light shade", kVt100Keys, 0xB0, {L'a', true}},
        {"medium shade", kVt100Keys, 0xB1, {L'a', true}},
        {"block on the console", kLinuxKeys, 0xDB, {L'0', true}},
        {"block without one", kVt100Keys, 0xDB, {L'#', false}},
        {"half block", kLinuxKeys, 0xDC, {L'#', false}},
        {"degree", kVt100Keys, 0xF8, {L'f', true}},
        {"letter", kVt100Keys, 'A', {L'A', false}},
        {"accented letter", kVt100Keys, 0x82, {L'e', false}},
        {"no set: line", "", 0xC4, {L'-', false}},
        {"no set: double upright", "", 0xBA, {L'|', false}},
        {"no set: corner", "", 0xC9, {L'+', false}},
        {"no set: block", "", 0xDB, {L'#', false}},
    };
    for (const GlyphCase& c : cases) EXPECT_EQ(make_glyph_table(c.keys)[c.byte], c.shown) << c.what;
    GlyphTable ascii = make_glyph_table("");
    for (int b = 0; b < 256; ++b) {
        EXPECT_GE(ascii[b].ch, 0x20) << "byte " << b;
        EXPECT_LT(ascii[b].ch, 0x7F) << "byte " << b;
    }
}

TEST(Colours, PcOrderBecomesAnsiOrder) {
    // PC: black, blue, green, cyan, red, magenta, brown, light grey.
    const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(ansi_colour(pc), expected[pc]);
}

// The VGA colours on the 256-colour palette: brown is 130 (#af5f00), not
// a dark yellow; the greys come from the grey ramp.
TEST(Colours, NearestOfThe256) {
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(palette256_colour(pc), expected[pc]) << "PC colour " << pc;
    EXPECT_EQ(vga_rgb(6), 0xAA5500u);
    EXPECT_EQ(vga_rgb(9), 0x5555FFu);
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
        {0x6F, ColourDepth::sixteen, {15, 3, false, false, false}},    // brown keeps ANSI 3, apart from red
        {0x1E, ColourDepth::eight, {3, 4, true, false, false}},        // bright by bold
        {0x08, ColourDepth::eight, {0, 0, true, false, false}},        // dark grey
        {0xCE, ColourDepth::sixteen, {11, 1, false, true, false}},     // bit 7 blinks
        {0x6F, ColourDepth::palette256, {231, 130, false, false, false}},
        {0x07, ColourDepth::palette256, {248, 16, false, false, false}},
        {0x6F, ColourDepth::direct, {0xFFFFFF, 0xAA5500, false, false, false}},
        {0x81, ColourDepth::direct, {0x0000AA, 0x000000, false, true, false}},
        // Without colours: dark on light in reverse, bright foregrounds bold.
        {0x70, ColourDepth::none, {-1, -1, false, false, true}},       // the field being edited
        {0x7E, ColourDepth::none, {-1, -1, true, false, false}},       // the editor's other lines
        {0x74, ColourDepth::none, {-1, -1, false, false, true}},       // the selected reference in help
        {0x4F, ColourDepth::none, {-1, -1, true, false, false}},       // the other references
        {0x3F, ColourDepth::none, {-1, -1, true, false, false}},
        {0x08, ColourDepth::none, {-1, -1, false, false, false}},      // the shadow is not bold
        {0x07, ColourDepth::none, {-1, -1, false, false, false}},
        {0xF0, ColourDepth::plain, {-1, -1, false, false, false}},
    };
    for (const StyleCase& c : cases)
        EXPECT_EQ(style_of(c.attr, c.depth), c.style) << std::hex << int(c.attr) << " depth " << int(c.depth);
}

TEST(Colours, Sgr) {
    EXPECT_EQ(sgr(style_of(0x1E, ColourDepth::sixteen), ColourDepth::sixteen), "\x1b[0;93;44m");
    EXPECT_EQ(sgr(style_of(0x1E, ColourDepth::eight), ColourDepth::eight), "\x1b[0;1;33;44m");
    EXPECT_EQ(sgr(style_of(0xF0, ColourDepth::eight), ColourDepth::eight), "\x1b[0;5;30;47m");
    EXPECT_EQ(sgr(style_of(0x70, ColourDepth::none), ColourDepth::none), "\x1b[0;7m");
    EXPECT_EQ(sgr(style_of(0x6F, ColourDepth::palette256), ColourDepth::palette256), "\x1b[0;38;5;231;48;5;130m");
    EXPECT_EQ(sgr(style_of(0x6F, ColourDepth::direct), ColourDepth::direct), "\x1b[0;38;2;255;255;255;48;2;170;85;0m");
}

TEST(FinalScreen, RowsInColourWithBlankEndsLeftOut) {
    InLocale utf8("C.UTF-8");
    if (!utf8.available()) GTEST_SKIP() << "no C.UTF-8 locale";
    ScreenModel screen;
    screen.cells[0][0] = {0xC9, 0x1F};
    screen.cells[0][1] = {0xCD, 0x1F};
    screen.cells[0][2] = {'A', 0x1E};
    screen.cells[1][3] = {' ', 0x70};   // a blank on grey still shows
    std::string text = final_screen_text(screen, ColourDepth::sixteen, make_glyph_table(""), {});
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
    std::string text = final_screen_text(screen, ColourDepth::eight, make_glyph_table(""), {});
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
    std::string text = final_screen_text(screen, ColourDepth::plain, make_glyph_table(""), {});
    EXPECT_EQ(text.substr(0, 3), "+A\n");
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.size(), 3u + (kScreenRows - 1));
}

// In the C locale the frame goes out in the terminal's line-drawing set:
// switched to for each run of line characters and back after it.
TEST(FinalScreen, LineDrawingInTheTerminalsOwnSet) {
    InLocale plain("C");
    LineDrawingSet vt100;
    vt100.keys = kVt100Keys;
    for (char key : kVt100Keys) vt100.byte_for[static_cast<unsigned char>(key)] = key;
    vt100.enable = "\x1b(B\x1b)0", vt100.start = "\x0e", vt100.end = "\x0f";
    ScreenModel screen;
    screen.cells[0][0] = {0xC9, 0x1F};
    screen.cells[0][1] = {0xCD, 0x1F};
    screen.cells[0][2] = {'A', 0x1F};
    screen.cells[0][3] = {0xBB, 0x4F};
    std::string text = final_screen_text(screen, ColourDepth::eight, make_glyph_table(kVt100Keys), vt100);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "\x1b[0;1;37;44m\x1b(B\x1b)0\x0elq\x0f"
              "A\x1b[0;1;37;41m\x0ek\x0f\x1b[0m");
}

TEST(SizeMessage, NamesBothSizes) {
    EXPECT_EQ(size_message(70, 20), "Varnoke needs a terminal of at least 80 x 25 (this one is 70 x 20)");
}

}  // namespace
