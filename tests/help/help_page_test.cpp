// One help page written into the window: escape sequences cell by cell,
// carets, references and what scrolls.
#include "help/help_page.h"

#include <gtest/gtest.h>

#include "kit/window.h"
#include "support/headless_run.h"
#include "support/kit_fixture.h"

namespace {

constexpr HelpAttrs kAttrs{0x4F, 0x4E, 0x4F, 0x74};

class HelpPageTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        open_window(3, 8, 21, 71, border_single, 0x4F, 0x4F);
    }
    std::vector<HelpReference> render(const std::vector<std::string>& lines) {
        return render_help_page(lines, kAttrs, attr);
    }
    uint8_t attr = kAttrs.text;
};

struct EscapeCase {
    const char* what;
    std::string line;
    std::string text;    // inner row 0 from column 0
    std::string attrs;   // one letter per cell, legend below
    uint8_t after;       // the attribute in force afterwards
};

// t = 4E (text), w = 4F (window), the others as each case needs them.
constexpr const char* kLegend = "t=4E w=4F a=1F b=1E f=49 p=4F q=50 i=46 l=CE x=6C";

TEST_F(HelpPageTest, EscapeSequencesChangeTheAttributeAsTheTableSays) {
    const std::string E = "\x1b";
    std::vector<EscapeCase> cases{
        {"A sets", "a" + E + "A\x1f" + "b", "ab", "ta", 0x1F},
        {"B background", "a" + E + "B\x17" + "b", "ab", "tb", 0x1E},
        {"F foreground bits", "a" + E + "F\x09" + "b", "ab", "tf", 0x49},
        {"+ and - add up in a run", E + "+" + E + "+a" + E + "-b" + E + "-" + E + "-" + E + "+c", "abc", "qpt", 0x4E},
        {"I intensity", E + "Ia" + E + "Ib", "ab", "it", 0x4E},
        {"L blink", E + "La", "a", "l", 0xCE},
        {"X swaps colours", E + "Xa", "a", "x", 0x6C},
        {"a run starts from its first attribute", E + "A\x1f" + E + "Ia", "a", "i", 0x46},
        {"unknown letter shows, ESC dropped", "a" + E + "qb", "aqb", "ttt", 0x4E},
        {"cut short by the line end", "ab" + E + "A\r\n", "ab", "tt", 0x4E},
        {"ESC at the line end", "ab" + E, "ab", "tt", 0x4E},
        {"C column, R row", "ab" + E + "C\x05" + "c" + E + std::string("R\0", 2) + "d", "ab   cd", "tt...tt", 0x4E},
        {"D repeats a character", E + "D*\x03" + "x", "***x", "tttt", 0x4E},
        {"D repeats a control byte as its glyph", E + "D\x0d\x02", "\r\r", "tt", 0x4E},
        {"E L blanks to the row's end, cursor stays", "abcdef" + E + "C\x02" + E + "A\x1f" + E + "ELz", "abz   ", "ttaaaa", 0x1F},
        {"E W blanks the inside in the window attribute", "abc" + E + "EWz", "z   ", "twww", 0x4E},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        clear_window();
        attr = kAttrs.text;
        render({c.line});
        std::string want;
        for (char ch : c.text) want += ch == '\r' ? "♪" : std::string(1, ch);
        EXPECT_TRUE(screen_matches(screen(), 4, 9, {want}, {c.attrs}, kLegend));
        EXPECT_EQ(attr, c.after);
    }
}

TEST_F(HelpPageTest, ControlBytesAsWindowOutputWritesThem) {
    render({"abc\b\bX\tT\r\n", "12345\rZ\a\n"});
    EXPECT_TRUE(screen_matches(screen(), 4, 9, {"aX      T", "Z2345"}));  // TAB writes blanks
    EXPECT_EQ(terminal.bells(), 1);
    render({"\x1b" "EW\b\b"});   // BS at the top left corner does nothing
    EXPECT_EQ(screen().cursor_row, 4);
    EXPECT_EQ(screen().cursor_col, 9);
}

TEST_F(HelpPageTest, AnAttributeLastsAcrossLinesAndPages) {
    render({"\x1b" "A\x1f" "a\r\n", "b\r\n"});
    EXPECT_EQ(attr, 0x1F);
    clear_window();
    render({"c"});
    EXPECT_TRUE(screen_matches(screen(), 4, 9, {"c"}, {"a"}, kLegend));
}

TEST_F(HelpPageTest, CaretsMarkReferencesDrawnExactlyOverTheirText) {
    auto refs = render({"a^^b ^Ref^ x^^^Two^\r\n", "^open\r\n", "ended^ ^^\r\n"});
    EXPECT_TRUE(screen_matches(screen(), 4, 9, {"a^b Ref x^Two", "open", "ended ^"},
                               {"ttttrrrtttrrr", "rrrr", "rrrrrtt"}, "t=4E r=4F"));
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0].name, "Ref");
    EXPECT_EQ(refs[0].cells, (std::vector<HelpCell>{{0, 4}, {0, 5}, {0, 6}}));
    EXPECT_EQ(refs[1].name, "Two");
    EXPECT_EQ(refs[2].name, "open ended");  // left open, it closes on a later line
    paint_reference(refs[1], kAttrs.selected);
    EXPECT_TRUE(screen_matches(screen(), 4, 19, {"Two"}, {"sss"}, "s=74"));
}

TEST_F(HelpPageTest, TextWrittenOverAReferenceTakesItsCells) {
    // "Gone" is overwritten whole, "Kept" in part; ESC E L blanks the rest of "Last".
    using namespace std::string_literals;
    auto refs = render({"^Gone^ ^Kept^ ^Last^\x1b" "C\x00" "XXXX\x1b" "C\x06" "YY\x1b" "C\x0a" "\x1b" "EL"s});
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].name, "Kept");
    EXPECT_EQ(refs[0].cells, (std::vector<HelpCell>{{0, 5}, {0, 8}}));
    EXPECT_TRUE(screen_matches(screen(), 4, 9, {"XXXX KYYt     "}, {"tttttrttrtttt"}, "t=4E r=4F"));
}

TEST_F(HelpPageTest, SeventeenLinesScrollTheFirstOneOutAndItsReferenceWithIt) {
    std::vector<std::string> lines{"^gone^\r\n"};
    for (int i = 2; i <= 16; ++i) lines.push_back("line " + std::to_string(i) + "\r\n");
    lines.push_back("^last^\r\n");
    auto refs = render(lines);
    EXPECT_TRUE(screen_matches(screen(), 4, 9, {"line 2"}));
    EXPECT_TRUE(screen_matches(screen(), 19, 9, {"last", "    "}, {"rrrr"}, "r=4F"));
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].name, "last");
    EXPECT_EQ(refs[0].first(), (HelpCell{15, 0}));
}

TEST_F(HelpPageTest, OnlyTheFirstThirtyReferencesCanBeSelected) {
    std::vector<std::string> lines;
    for (int i = 0; i < 8; ++i) lines.push_back("^a^ ^b^ ^c^ ^d^ ^e^\r\n");
    auto refs = render(lines);
    ASSERT_EQ(refs.size(), kMaxHelpReferences);
    EXPECT_EQ(refs.back().first(), (HelpCell{5, 8}));   // reading order
    EXPECT_EQ(screen().cells[4 + 7][9 + 8].attr, 0x4F);  // later ones still look like references
}

TEST_F(HelpPageTest, LinesOfAnyLengthAndEveryByteDoNotBreakIt) {
    std::string every;
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
    auto refs = render({every, std::string(5000, '^'), every + every});
    for (const HelpReference& r : refs)
        for (const HelpCell& c : r.cells) {
            EXPECT_GE(c.row, 0);
            EXPECT_LT(c.row, 17);
            EXPECT_GE(c.col, 0);
            EXPECT_LT(c.col, 62);
        }
}

}  // namespace
