// The Linux console's screen at start-up, as read from its screen memory
// (vcsa and vcsu images), and the text that draws it again.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "terminal/terminal_console_screen.h"

namespace {

// A console of 2 rows by 3 columns, the cursor on row 1 column 2: "ab─" in
// grey on black over "x" in bright white on blue and two blanks.
std::string vcsa_image() {
    std::string image = {2, 3, 2, 1};
    const unsigned char cells[] = {'a', 0x07, 'b', 0x07, 0xC4, 0x07, 'x', 0x1F, ' ', 0x07, ' ', 0x07};
    image.append(reinterpret_cast<const char*>(cells), sizeof cells);
    return image;
}

TEST(ConsoleScreen, ReadsCellsAndCursor) {
    std::optional<ConsoleScreen> screen = parse_console_screen(vcsa_image(), U"");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->rows, 2);
    EXPECT_EQ(screen->cols, 3);
    EXPECT_EQ(screen->cursor_row, 1);
    EXPECT_EQ(screen->cursor_col, 2);
    ASSERT_EQ(screen->cells.size(), 6u);
    EXPECT_EQ(screen->cells[2].ch, U'\u2500');   // the font position taken as CP437
    EXPECT_EQ(screen->cells[3].attr, 0x1F);
    EXPECT_EQ(screen->memory, vcsa_image());
}

TEST(ConsoleScreen, UnicodeImageGivesTheCharacters) {
    std::optional<ConsoleScreen> screen = parse_console_screen(vcsa_image(), U"ab\u00e9x  ");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->cells[2].ch, U'\u00e9');
}

TEST(ConsoleScreen, MalformedImagesAreRefused) {
    EXPECT_FALSE(parse_console_screen(std::string("\x02\x03", 2), U""));
    EXPECT_FALSE(parse_console_screen(vcsa_image().substr(0, 10), U""));   // cells cut short
    EXPECT_FALSE(parse_console_screen(vcsa_image(), U"ab"));               // fewer characters than cells
    EXPECT_FALSE(parse_console_screen(std::string("\x00\x50\x00\x00", 4), U""));
}

TEST(ConsoleScreen, TextDrawsEachRowInItsColours) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    std::optional<ConsoleScreen> screen = parse_console_screen(vcsa_image(), U"");
    ASSERT_TRUE(screen);
    EXPECT_EQ(console_screen_text(*screen, ColourDepth::eight),
              "\x1b[0;37;40mab\u2500\r\n\x1b[0;1;37;44mx\x1b[0;37;40m  \x1b[0m");
    EXPECT_EQ(console_screen_text(*screen, ColourDepth::plain), "ab\u2500\r\nx  ");
    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
