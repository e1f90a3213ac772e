// Edit mode with a page limit: the delete prompt, the create prompt, and the
// quit confirmation at both, in whole runs on the headless platform.
#include <gtest/gtest.h>

#include <memory>

#include "kit/key_codes.h"
#include "kit/kit_state.h"
#include "kit/window.h"
#include "support/board.h"
#include "support/headless_run.h"

namespace {

const std::string kOld = "@CLS@ \r\n@0B@ one\r\n@N@@PAUSE@ \r\n@CLS@ \r\ntwo\r\n@N@@PAUSE@ \r\nthree\r\n@N@@PAUSE@ \r\n";
const std::string kFirstTwo = "@CLS@ \r\n@0B@ one\r\n@N@@PAUSE@ \r\n@CLS@ \r\ntwo\r\n@N@@PAUSE@ \r\n";

class PromptTest : public ::testing::Test {
protected:
    void SetUp() override { board.write_config("NEWS.BBS", "Board", 2); }
    // One edit run: the page editor gets a line of news, F4 and yes; the
    // prompts get `answers`.
    RunOutcome edit(std::vector<uint16_t> answers, std::vector<std::string> args = {}) {
        run = std::make_unique<HeadlessRun>();
        waits.clear();
        run->terminal.on_wait = [this](const ScreenModel& s) { waits.push_back(s); };
        run->terminal.type_text("Weekly news");
        run->terminal.type(key::f4);
        run->terminal.type(key::for_char('y'));
        for (uint16_t k : answers) run->terminal.type(k);
        answers_given = answers.size();
        RunOutcome out = run->run(board.program(), args);
        EXPECT_EQ(run->terminal.keys_left(), 0u);
        return out;
    }
    std::string earlier_pages() const {
        std::string all = board.read("NEWS.BBS");
        size_t end = all.find("@N@@PAUSE@ \r\n");
        return end == std::string::npos ? "<no new page>" : all.substr(end + 13);
    }
    int sweeps() const {
        int n = 0;
        for (const auto& e : run->speaker.events) n += e == "tone 2500";
        return n;
    }
    // The screen while the program waited for the key of `answer_index`
    // (0 is the first answer after the editor's keys).
    const ScreenModel& at_answer(size_t answer_index) const { return waits.at(waits.size() - answers_given + answer_index); }

    TempBoard board;
    std::unique_ptr<HeadlessRun> run;
    std::vector<ScreenModel> waits;
    size_t answers_given = 0;
};

TEST_F(PromptTest, DeletePromptAnsweredNoKeepsTheEarlierPages) {
    for (uint16_t no : {key::for_char('n'), key::enter}) {
        board.write("NEWS.BBS", kOld);
        RunOutcome out = edit({no});
        EXPECT_EQ(out.exit_code, 0);
        EXPECT_EQ(earlier_pages(), kFirstTwo);
        const ScreenModel& s = at_answer(0);
        EXPECT_TRUE(screen_matches(s, 9, 5, {"┌──────"}, {"bbbbbbb"}, "b=6F"));
        EXPECT_TRUE(screen_matches(s, 10, 6, {" You have the option to delete the OLD newsletter.  "}));
        EXPECT_TRUE(screen_matches(s, 11, 6, {" Delete Previous Newsletter?  N"}, {"qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqy"},
                                   "q=6F y=6E"));
        EXPECT_TRUE(screen_matches(s, 16, 5, {"┌────────────────────────[ Activity Window ]"}));
        EXPECT_TRUE(screen_matches(s, 17, 6, {"    Processed imported file "}));
        EXPECT_EQ(s.cursor_row, 11);
        EXPECT_EQ(s.cursor_col, 36);
        EXPECT_TRUE(s.cursor_visible);
        EXPECT_EQ(sweeps(), 2);   // the opening one, and the one before this prompt
    }
}

TEST_F(PromptTest, DeletePromptAnsweredYesStartsTheNewsletterAfresh) {
    board.write("NEWS.BBS", kOld);
    RunOutcome out = edit({key::for_char('Y')}, {"/Q"});
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(earlier_pages(), "");
    EXPECT_EQ(sweeps(), 0);   // quiet mode
    EXPECT_FALSE(board.exists("NEWS.$$$"));
    EXPECT_FALSE(board.exists("DISP/IMPORT.$$$"));
}

TEST_F(PromptTest, NoNewsletterLeadsToTheCreatePrompt) {
    RunOutcome out = edit({key::for_char('n'), key::for_char('y')});
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(earlier_pages(), "");
    const ScreenModel& s = at_answer(1);
    EXPECT_TRUE(screen_matches(s, 11, 6, {" ***  Could not find the old Newsletter  "}));
    EXPECT_TRUE(screen_matches(s, 12, 6, {" Create NEW Newsletter?  N"}, {"qqqqqqqqqqqqqqqqqqqqqqqqqy"}, "q=6F y=6E"));
    EXPECT_EQ(sweeps(), 2);   // none before the create prompt
}

TEST_F(PromptTest, CreatePromptAnsweredNoEndsWithTheAdviceBoxAndExitCodeOne) {
    RunOutcome out = edit({key::for_char('n'), key::enter});
    EXPECT_EQ(out.exit_code, 1);
    EXPECT_EQ(out.message, "");
    EXPECT_TRUE(screen_matches(kit().screen, 16, 5, {"┌"}, {"r"}, "r=4F"));
    EXPECT_FALSE(board.exists("NEWS.BBS"));
    EXPECT_EQ(board.read("NEWS.$$$").substr(0, 8), "@CLS@ \r\n");
    EXPECT_NE(board.read("NEWS.$$$").find("@N@@PAUSE@ \r\n"), std::string::npos);
    EXPECT_TRUE(board.exists("DISP/VKBODY.$$$"));
    EXPECT_TRUE(board.exists("DISP/IMPORT.$$$"));
}

TEST_F(PromptTest, QuitAtEitherPromptDeletesTheRunsFilesAndLeavesTheNewsletter) {
    struct Case {
        bool newsletter_there;
        std::vector<uint16_t> keys;
    } cases[] = {
        {true, {key::esc, key::for_char('y')}},
        {false, {key::for_char('n'), key::alt_x, key::enter}},
    };
    for (const Case& c : cases) {
        board.write("NEWS.BBS", kOld);
        if (!c.newsletter_there) board.remove("NEWS.BBS");
        RunOutcome out = edit(c.keys);
        EXPECT_EQ(out.exit_code, 0);
        EXPECT_EQ(board.exists("NEWS.BBS"), c.newsletter_there);
        if (c.newsletter_there) {
            EXPECT_EQ(board.read("NEWS.BBS"), kOld);
        }
        EXPECT_FALSE(board.exists("NEWS.$$$"));
        EXPECT_FALSE(board.exists("DISP/VKBODY.$$$"));
        EXPECT_FALSE(board.exists("DISP/IMPORT.$$$"));
        EXPECT_TRUE(board.exists("HTTP/NEWSLTR.HTM"));
    }
}

TEST_F(PromptTest, QuitDeclinedReturnsToTheSamePrompt) {
    board.write("NEWS.BBS", kOld);
    RunOutcome out = edit({key::esc, key::for_char('n'), key::for_char('n')});
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(earlier_pages(), kFirstTwo);
}

TEST_F(PromptTest, PageLimitZeroAsksNothingAndKeepsNoEarlierPage) {
    board.write_config("NEWS.BBS", "Board", 0);
    board.write("NEWS.BBS", kOld);
    RunOutcome out = edit({});
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(earlier_pages(), "");
}

TEST_F(PromptTest, APromptWindowThatCannotOpenIsFatalErrorOne) {
    // Windows used up while the create prompt waits: the advice box is the
    // window that cannot open.
    run = std::make_unique<HeadlessRun>();
    run->terminal.type_text("Weekly news");
    run->terminal.type(key::f4);
    run->terminal.type(key::for_char('y'));
    run->terminal.type(key::for_char('n'));
    run->terminal.type(key::for_char('n'));
    run->terminal.on_wait = [&](const ScreenModel& s) {
        if (screen_text(s, 12, 6, 23) == " Create NEW Newsletter?")
            while (open_window(0, 0, 2, 2, 0, 0x07, 0x07) != 0) {
            }
    };
    RunOutcome out = run->run(board.program());
    EXPECT_EQ(out.exit_code, 1);
    EXPECT_EQ(out.message, "\nMemory allocation error\n");
    EXPECT_FALSE(board.exists("NEWS.BBS"));
    EXPECT_TRUE(board.exists("DISP/IMPORT.$$$"));
}

}  // namespace
