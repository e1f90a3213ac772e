// --board NAME in the locale's encoding: the name reaches every export as
// the board's CP437 text (the SAUCE title in CP437 with no control byte in
// it, the JSON index in UTF-8), whatever set the locale uses.
#include <gtest/gtest.h>

#include "headless/recording_speaker.h"
#include "headless/virtual_clock.h"
#include "support/board.h"
#include "viewer/board_name.h"
#include "viewer/view_program.h"

namespace {

ViewOutcome view(const std::vector<std::string>& args, const std::string& codeset) {
    VirtualClock clock;
    RecordingSpeaker speaker(clock);
    std::vector<std::string> all{"varnok-view"};
    all.insert(all.end(), args.begin(), args.end());
    return run_view_program(all, []() -> Terminal* { return nullptr; }, clock, speaker, {}, codeset);
}

TEST(BoardNameArgumentTest, TheNameIsTakenInTheLocalesEncoding) {
    TempBoard board;
    board.write("N.BBS", "@CLS@@SYSTEM.BBSNAME@\r\n@N@@PAUSE@\r\n");
    struct Case {
        const char* codeset;
        std::string name;         // as the command line gives it
        std::string sauce_title;  // CP437, before the padding
        std::string json_board;   // UTF-8
    } cases[] = {
        {"UTF-8", "Caf\xC3\xA9 Z\xC3\xBCrich BBS", "Caf\x82 Z\x81rich BBS", "Caf\xC3\xA9 Z\xC3\xBCrich BBS"},
        // cron and systemd run exports in the C locale: UTF-8 is still UTF-8.
        {"ANSI_X3.4-1968", "Caf\xC3\xA9 Z\xC3\xBCrich BBS", "Caf\x82 Z\x81rich BBS", "Caf\xC3\xA9 Z\xC3\xBCrich BBS"},
        // Bytes that are no UTF-8 are the board's CP437, as a DOS-era script passes them.
        {"UTF-8", "Caf\x82 \xB0\xB1", "Caf\x82 \xB0\xB1", "Caf\xC3\xA9 \xE2\x96\x91\xE2\x96\x92"},
        {"ISO-8859-1", "Caf\xE9 Z\xFCrich", "Caf\x82 Z\x81rich", "Caf\xC3\xA9 Z\xC3\xBCrich"},
        // Control bytes never go raw into the SAUCE record.
        {"UTF-8", "A\x01" "B\x1B[2JC\x7F", "A?B?[2JC?", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codeset) + " " + c.name);
        ViewOutcome ansi = view({"--board", c.name, "--ansi", board.path("n.ans"), board.path("N.BBS")}, c.codeset);
        ASSERT_EQ(ansi.exit_code, 0) << ansi.err;
        std::string out = board.read("n.ans");
        ASSERT_GE(out.size(), 128u);
        std::string title = out.substr(out.size() - 128 + 7, 35);
        EXPECT_EQ(title, c.sauce_title + std::string(35 - c.sauce_title.size(), ' '));
        if (c.json_board.empty()) continue;
        ViewOutcome json = view({"--board", c.name, "--json", board.path("n.json"), board.path("N.BBS")}, c.codeset);
        ASSERT_EQ(json.exit_code, 0) << json.err;
        EXPECT_NE(board.read("n.json").find("{\"board\": \"" + c.json_board + "\""), std::string::npos)
            << board.read("n.json");
    }
}

TEST(BoardNameArgumentTest, TheLocaleIsReadFromTheEnvironment) {
    const char* saved = getenv("LC_ALL");
    std::string before = saved ? saved : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(environment_codeset(), "UTF-8");
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(environment_codeset(), "ANSI_X3.4-1968");
    if (saved) setenv("LC_ALL", before.c_str(), 1);
    else unsetenv("LC_ALL");
}

}  // namespace
