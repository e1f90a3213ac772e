// The viewer's keys on the headless terminal: where each one goes in a
// newsletter of a long page and short ones, and the terminal given back.
#include <gtest/gtest.h>

#include "headless/headless_terminal.h"
#include "headless/recording_speaker.h"
#include "headless/virtual_clock.h"
#include "kit/key_codes.h"
#include "support/board.h"
#include "support/headless_run.h"
#include "viewer/view_program.h"

namespace {

// Page 0: 40 rows "A0".."A39" and its pause line (41 rows); pages 1 and 2:
// one row each and a pause line.
std::string newsletter() {
    std::string s = "@CLS@";
    for (int i = 0; i < 40; ++i) s += "A" + std::to_string(i) + "\r\n";
    s += "@N@@PAUSE@ \r\n@CLS@B\r\n@N@@PAUSE@ \r\n@CLS@C\r\n@N@@PAUSE@ \r\n";
    return s;
}

struct Seen {
    std::string top;      // row 0, trimmed to its first word
    std::string bottom;   // row 24's first 10 columns
};

std::string first_word(const ScreenModel& s, int row) {
    std::string t = screen_text(s, row, 0, 12);
    return t.substr(0, t.find(' '));
}

TEST(ViewerKeysTest, EachKeyGoesWhereItShould) {
    TempBoard board;
    board.write("N.BBS", newsletter());
    struct Step {
        uint16_t key;
        const char* top;
        const char* prompt_row;   // the row where "-- More --" stands, or "end " and the row of "-- End --"
    } steps[] = {
        {0, "A0", "24"},            // the first screen: 24 rows and the prompt
        {key::pgdn, "A16", "24"},   // the last screen of the page: rows 16 to 40
        {key::down, "B", "1"},
        {key::up, "A16", "24"},     // back to the long page's last screen
        {key::up, "A15", "24"},
        {key::pgup, "A0", "24"},
        {key::home, "A0", "24"},
        {key::end, "C", "end 1"},
        {key::pgdn, "C", "end 1"},      // nothing after the last page
        {key::for_char(' '), "C", "end 1"},
        {key::pgup, "B", "1"},
        {key::enter, "C", "end 1"},
    };
    HeadlessTerminal terminal;
    VirtualClock clock;
    RecordingSpeaker speaker(clock);
    std::vector<Seen> seen;
    terminal.on_wait = [&](const ScreenModel& s) {
        std::string prompt;
        for (int r = 0; r < kScreenRows; ++r)
            for (int col : {0, 1}) {
                if (screen_text(s, r, col, 10) == "-- More --") prompt = std::to_string(r);
                if (screen_text(s, r, col, 9) == "-- End --") prompt = "end " + std::to_string(r);
            }
        seen.push_back({first_word(s, 0), prompt});
    };
    for (size_t i = 1; i < std::size(steps); ++i) terminal.type(steps[i].key);
    terminal.type(key::for_char('q'));
    ViewOutcome result = run_view_program({"varnok-view", board.path("N.BBS")},
                                          [&]() -> Terminal* { return &terminal; },
                                          clock, speaker);
    EXPECT_EQ(result.exit_code, 0);
    ASSERT_EQ(seen.size(), std::size(steps));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].top, steps[i].top) << "step " << i;
        EXPECT_EQ(seen[i].bottom, steps[i].prompt_row) << "step " << i;
    }
    EXPECT_TRUE(terminal.finished());
    EXPECT_TRUE(terminal.restored_shell());
}

}  // namespace
