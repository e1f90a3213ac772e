// A newsletter written by the program itself, shown by the viewer: every
// cell of the caller's screen has the character and the colours its display
// codes describe.
#include <gtest/gtest.h>

#include "app/date_stamp.h"
#include "support/board.h"
#include "support/headless_run.h"
#include "viewer/board_name.h"
#include "display/display_document.h"
#include "viewer/view_screen.h"

namespace {

// Attribute letters: a 07, b 78, c 71, d 76, r 74, e 77, f 7F, g 70, h 0B,
// w 0F, l 0C, m the prompt.
const std::string kLegend = "a=07 b=78 c=71 d=76 r=74 e=77 f=7F g=70 h=0B w=0F l=0C m=0E";

std::string runs(std::initializer_list<std::pair<char, int>> parts) {
    std::string s;
    for (auto [letter, n] : parts) s.append(static_cast<size_t>(n), letter);
    return s;
}

class ViewerGoldenTest : public ::testing::Test {
protected:
    // One unattended run with `news` as the import file.
    void import(const std::string& news) {
        board.write("DISP/IMPORT.$$$", news);
        HeadlessRun run;
        ASSERT_EQ(run.run(board.program(), {"/I"}).exit_code, 0);
        date = make_date_stamp();
    }
    ScreenModel screen_of_page(uint64_t page) {
        std::string warning, error;
        EXPECT_TRUE(document.open(board.path("NEWS.BBS"), board_name_beside(board.path("NEWS.BBS"), warning), error));
        return view_screen(document, {page, 0});
    }
    TempBoard board;
    std::string date;
    DisplayDocument document;
};

TEST_F(ViewerGoldenTest, APageOfTheProgramShowsCellByCellAsItsCodesSay) {
    board.write_config("NEWS.BBS", "Golden Board", 5);
    import("Board news: the file areas are open again.\r\n");
    ScreenModel s = screen_of_page(0);
    std::string text = "Board news: the file areas are open again.";
    text.resize(72, ' ');
    std::string dashes;
    for (int i = 0; i < 74; ++i) dashes += "─";
    EXPECT_TRUE(screen_matches(
        s, 0, 0,
        {
            " ",
            "       Golden Board Presents..... ",
            " █ ██  ─══ Varnoke! for Wildcat 5! ══─  by Brellowquintz        " + date + "   █ ",
            " █ ╓─╖ ╥ ╥──╖ ╥ ╥ ╥ ╓──╖ ╥─   ╥──╖ ╓─╥─╖ ╓─╥─╖ ╥──╖ ╥──╖                      █ ",
            " █ ║ ║ ║ ╟─   ║ ║ ║ ╙──╖ ║    ╟─     ║     ║   ╟─   ╟─╥╜  ──═══════════════   █ ",
            " █ ╨ ╙─╜ ╨──╜ ╙─╨─╜ ╙──╜ ╨──╜ ╨──╜   ╨     ╨   ╨──╜ ╨ ╨─                      █ ",
            " █┌" + dashes + "┐█ ",
            " █│ " + text + " │█ ",
            " █└" + dashes + "┘█ ",
            std::string(kEndPrompt) + std::string(80 - kEndPrompt.size(), ' '),
            std::string(80, ' '),
        },
        {
            runs({{'a', 80}}),
            runs({{'h', 34}, {'a', 46}}),
            runs({{'a', 2}, {'b', 1}, {'a', 2}, {'c', 35}, {'b', 17}, {'c', 21}, {'e', 1}, {'a', 1}}),
            runs({{'a', 2}, {'b', 1}, {'d', 75}, {'e', 1}, {'a', 1}}),
            runs({{'a', 2}, {'b', 1}, {'d', 75}, {'e', 1}, {'a', 1}}),
            runs({{'a', 2}, {'b', 1}, {'d', 75}, {'e', 1}, {'a', 1}}),
            runs({{'a', 2}, {'b', 75}, {'f', 1}, {'e', 1}, {'a', 1}}),
            runs({{'a', 2}, {'b', 1}, {'g', 74}, {'f', 1}, {'e', 1}, {'a', 1}}),
            runs({{'a', 2}, {'b', 1}, {'f', 75}, {'e', 1}, {'a', 1}}),
            runs({{'m', static_cast<int>(kEndPrompt.size())}, {'a', 80 - static_cast<int>(kEndPrompt.size())}}),
            runs({{'a', 80}}),
        },
        kLegend));
    for (int row = 10; row < kScreenRows; ++row)
        EXPECT_TRUE(screen_matches(s, row, 0, {std::string(80, ' ')}, {runs({{'a', 80}})}, kLegend)) << row;
}

TEST_F(ViewerGoldenTest, EachSchemeShowsItsOwnColoursOnItsOwnPage) {
    board.write_config("NEWS.BBS", "Board", 5);
    for (const char* news : {"first\r\n", "second\r\n", "third\r\n"}) import(news);
    // Newest first: schemes 2, 1, 0 on pages 0, 1, 2.
    struct Expect {
        char presents, title, banner;
        const char* body;
    } expect[] = {{'l', 'r', 'c', "third"}, {'w', 'c', 'r', "second"}, {'h', 'c', 'd', "first"}};
    for (uint64_t page = 0; page < 3; ++page) {
        ScreenModel s = screen_of_page(page);
        const Expect& e = expect[page];
        EXPECT_TRUE(screen_matches(s, 1, 0, {"       Board Presents..... "}, {runs({{e.presents, 27}})}, kLegend));
        EXPECT_TRUE(screen_matches(s, 2, 5, {"  ─══ Varnoke!"}, {runs({{e.title, 14}})}, kLegend)) << page;
        for (int row = 3; row <= 5; ++row)
            EXPECT_TRUE(screen_matches(s, row, 3, {""}, {runs({{e.banner, 75}})}, kLegend)) << page;
        EXPECT_TRUE(screen_matches(s, 7, 4, {e.body}, {runs({{'g', 5}})}, kLegend)) << page;
        // Only the last page's prompt says that nothing follows.
        const std::string prompt = page == 2 ? "-- End --" : "-- More --";
        EXPECT_TRUE(screen_matches(s, 9, 0, {prompt}, {runs({{'m', static_cast<int>(prompt.size())}})}, kLegend)) << page;
    }
    EXPECT_TRUE(document.page(2).last);
    EXPECT_FALSE(document.page(1).last);
}

}  // namespace
