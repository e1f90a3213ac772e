// The quit confirmation that ESC and Alt-X open at any key read.
#include "app/console_setup.h"
#include "app/paths.h"
#include "kit/key_codes.h"
#include "kit/keyboard.h"
#include "kit/window.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "support/board.h"
#include "support/headless_run.h"
#include "support/kit_fixture.h"

namespace {

class QuitTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // Something on the screen for the box to stand over.
        open_window(0, 0, 23, 79, border_none, 0x00, 0x1E);
        window_puts("operator's work");
        terminal.on_wait = [this](const ScreenModel& s) { waits.push_back(s); };
    }
    void make_run_files() {
        board.write("NEWS.$$$", "work");
        board.write("DISP/VKBODY.$$$", "body");
        board.write("DISP/IMPORT.$$$", "import");
    }
    size_t hot_key_count() const { return kit().hot_keys.size(); }

    std::vector<ScreenModel> waits;
};

TEST_F(QuitTest, NoOrEscReturnsToTheReaderWithTheSameHotKeys) {
    for (uint16_t opener : {key::esc, key::alt_x}) {
        for (uint16_t answer : {key::for_char('N'), key::for_char('n'), key::esc}) {
            waits.clear();
            ScreenModel before = screen();
            size_t hot_keys = hot_key_count();
            terminal.type(opener);
            terminal.type(key::for_char('x'));  // ignored inside the box
            terminal.type(answer);
            terminal.type(key::for_char('a'));
            EXPECT_EQ(read_key(), key::for_char('a'));
            EXPECT_EQ(screen(), before);
            EXPECT_EQ(hot_key_count(), hot_keys);
            ASSERT_GE(waits.size(), 3u);
            const ScreenModel& box = waits[1];
            EXPECT_TRUE(screen_matches(box, 9, 26, {"┌───────"}, {"bbbbbbbb"}, "b=6F"));
            EXPECT_TRUE(screen_matches(box, 11, 27, {" Quit VARNOKE! are you sure? Y"},
                                       {"qqqqqqqqqqqqqqqqqqqqqqqqqqqqqy"}, "q=6F y=6E"));
            EXPECT_EQ(box.cursor_col, 27 + 29);
            EXPECT_TRUE(box.cursor_visible);
        }
    }
}

TEST_F(QuitTest, NoSecondConfirmationAndNoHelpWhileTheBoxIsOpen) {
    terminal.type(key::esc);
    terminal.type(key::alt_x);   // not a hot key in there: ignored
    terminal.type(key::f1);      // likewise
    terminal.type(key::esc);     // answers No
    terminal.type(key::for_char('b'));
    EXPECT_EQ(read_key(), key::for_char('b'));
    EXPECT_EQ(window_count(), 1);
}

TEST_F(QuitTest, KeysTypedBeforeTheBoxAppearedDoNotAnswerIt) {
    terminal.type_ahead({key::esc, key::for_char('y')});
    terminal.type(key::for_char('n'));
    terminal.type(key::for_char('c'));
    EXPECT_EQ(read_key(), key::for_char('c'));
}

TEST_F(QuitTest, YesOrEnterShowsTheClosingBoxDeletesTheRunFilesAndEndsTheRun) {
    for (uint16_t answer : {key::for_char('Y'), key::for_char('y'), key::enter}) {
        make_run_files();
        board.write("NEWS.BBS", "old newsletter");
        ScreenModel at_pause;
        clock.on_wait = [&](uint32_t) { at_pause = screen(); };
        clock.pauses.clear();
        terminal.type(key::esc);
        terminal.type(answer);
        try {
            read_key();
            ADD_FAILURE() << "the run went on after a confirmed quit";
        } catch (const RunEnded& ended) {
            EXPECT_EQ(ended.exit_code, 0);
        }
        EXPECT_EQ(clock.pauses, std::vector<uint32_t>{30});
        EXPECT_EQ(screen_text(at_pause, 11, 27, 25), "Thanks for using VARNOKE!");
        EXPECT_FALSE(board.exists("NEWS.$$$"));
        EXPECT_FALSE(board.exists("DISP/VKBODY.$$$"));
        EXPECT_FALSE(board.exists("DISP/IMPORT.$$$"));
        EXPECT_EQ(board.read("NEWS.BBS"), "old newsletter");
        EXPECT_TRUE(kit().screen_restored);
        // Set up again for the next answer, as a new run would.
        start_run_console();
    }
}

TEST_F(QuitTest, MissingFilesArePassedOver) {
    terminal.type(key::alt_x);
    terminal.type(key::for_char('y'));
    EXPECT_THROW(read_key(), RunEnded);
}

}  // namespace
