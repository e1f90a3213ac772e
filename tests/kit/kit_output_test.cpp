// Window output: wrapping, scrolling, control characters, the attribute
// escape, and the print_* family.
#include "kit/kit_strings.h"
#include "kit/window.h"
#include "support/headless_run.h"
#include "support/kit_fixture.h"

namespace {

class OutputTest : public KitTest {
protected:
    // A 3 x 5 inside at screen rows 1..3, columns 1..5.
    void SetUp() override {
        KitTest::SetUp();
        open_window(0, 0, 4, 6, border_single, 0x07, 0x1F);
    }
    ::testing::AssertionResult inside(const std::vector<std::string>& rows) const {
        return screen_matches(screen(), 1, 1, rows);
    }
};

TEST_F(OutputTest, WrapsAtTheRightEdgeAndScrollsAtTheBottom) {
    window_puts("abcdefghijklmnopq");
    EXPECT_TRUE(inside({"fghij", "klmno", "pq   "}));
    EXPECT_EQ(screen().cursor_row, 3);
    EXPECT_EQ(screen().cursor_col, 3);
}

TEST_F(OutputTest, LineFeedReturnAndBackspace) {
    window_puts("abc\rX\nde\b\bY");
    EXPECT_TRUE(inside({"Xbc  ", "Ye   ", "     "}));
    // Backspace in the first column goes to the end of the row above.
    window_puts("\r\bZ");
    EXPECT_TRUE(inside({"Xbc Z", "Ye   "}));
}

TEST_F(OutputTest, LineFeedOnTheLastRowScrolls) {
    window_puts("\n\nlast\nnew");
    EXPECT_TRUE(inside({"     ", "last ", "new  "}));
}

TEST_F(OutputTest, AttributeEscapeSetsTheTextAttributeForWhatFollows) {
    window_puts("a\033A\x4E" "b\033A\x70" "c");
    EXPECT_TRUE(screen_matches(screen(), 1, 1, {"abc"}, {"xyz"}, "x=1F y=4E z=70"));
}

TEST_F(OutputTest, QuitQuestionLeavesTheCursorOnTheDefaultAnswer) {
    close_window();
    open_window(9, 26, 13, 58, border_single, 0x6F, 0x6F);
    window_puts("\n Quit VARNOKE! are you sure? \033AnY\b");
    EXPECT_TRUE(screen_matches(screen(), 11, 27, {" Quit VARNOKE! are you sure? Y"},
                               {"qqqqqqqqqqqqqqqqqqqqqqqqqqqqqy"}, "q=6F y=6E"));
    EXPECT_EQ(screen().cursor_row, 11);
    EXPECT_EQ(screen().cursor_col, 27 + 29);
}

TEST_F(OutputTest, PrintfFormatsThenWritesLikePuts) {
    window_printf("%s %2d", "Jan", 5);
    EXPECT_TRUE(inside({"Jan  ", "5    "}));
}

TEST_F(OutputTest, PrintFamilyPlacesTextWithoutMovingTheCursor) {
    close_window();
    open_window(24, 0, 24, 79, border_none, 0x00, 0x47);
    print_at(0, 1, 0x47, "[F1]=HELP");
    print_right(0, 78, 0x47, "[ESC]=QUIT");
    EXPECT_EQ(screen_text(screen(), 24, 1, 9), "[F1]=HELP");
    EXPECT_EQ(screen_text(screen(), 24, 69, 10), "[ESC]=QUIT");
    EXPECT_EQ(screen().cursor_col, 0);
    open_window(6, 12, 11, 67, border_single, 0x5C, 0x5C);
    print_centered(0, 0x5F, "Welcome to VARNOKE! for Wildcat 5! ");
    EXPECT_EQ(screen_text(screen(), 7, 13 + 9, 35), "Welcome to VARNOKE! for Wildcat 5! ");
    EXPECT_EQ(screen().cells[7][22].attr, 0x5F);
}

TEST(KitStrings, SetLength) {
    std::string s = "abc";
    set_length(s, 5);
    EXPECT_EQ(s, "abc  ");
    set_length(s, 2);
    EXPECT_EQ(s, "ab");
}

}  // namespace
