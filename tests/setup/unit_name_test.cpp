// The unit names and shell words that varnok-setup prints, and the board
// names it writes: as systemd-escape, a POSIX shell and the program's own
// configuration reader take them.
#include <gtest/gtest.h>

#include "app/configuration.h"
#include "setup/board_name.h"
#include "setup/unit_name.h"
#include "support/board.h"

namespace {

TEST(UnitNameTest, PathsEscapeAsSystemdEscapePathDoes) {
    struct Case {
        const char* path;
        const char* escaped;
    } cases[] = {
        {"/srv/bbs", "srv-bbs"},
        {"/", "-"},
        {"//srv//bbs/", "srv-bbs"},
        {"/srv/./bbs", "srv-bbs"},
        {"/srv/my-bbs", "srv-my\\x2dbbs"},
        {"/srv/my bbs", "srv-my\\x20bbs"},
        {"/.hidden/x.y", "\\x2ehidden-x.y"},
        {"/srv/b\xC3\xBC" "rse", "srv-b\\xc3\\xbcrse"},
        {"/srv/a:b_c", "srv-a:b_c"},
    };
    for (const Case& c : cases) EXPECT_EQ(escaped_unit_path(c.path), c.escaped) << c.path;
}

TEST(UnitNameTest, ShellWordsQuoteOnlyWhatNeedsIt) {
    EXPECT_EQ(shell_word("/srv/bbs"), "/srv/bbs");
    EXPECT_EQ(shell_word("varnoke-import@srv-my\\x2dbbs.timer"), "'varnoke-import@srv-my\\x2dbbs.timer'");
    EXPECT_EQ(shell_word("/srv/it's $HOME"), "'/srv/it'\\''s $HOME'");
    EXPECT_EQ(shell_word(""), "''");
}

// Each accepted name reads back from VARNOK.CFG as the program reads it,
// as the same CP437 text.
TEST(BoardNameTest, AcceptedNamesReadBackAsTheProgramReadsThem) {
    struct Case {
        std::string typed, cp437;
        bool plain_form;
    } cases[] = {
        {"My Board", "My Board", false},
        {"Caf\xC3\xA9 \xC2\xBD", "Caf\x82 \xAB", false},
        {"\xE2\x95\x94\xE2\x95\x90 Box", "\xC9\xCD Box", false},
        {"Price \xE2\x82\xAC", "Price EUR", true},
        {std::string(78, 'x'), std::string(78, 'x'), false},
    };
    for (const Case& c : cases) {
        std::string error, note;
        std::optional<std::string> name = board_name_in_cp437(c.typed, error, note);
        ASSERT_TRUE(name) << c.typed << ": " << error;
        EXPECT_EQ(*name, c.cp437);
        EXPECT_EQ(!note.empty(), c.plain_form) << note;
        TempBoard board;
        board.write("VARNOK.CFG", "reserved\r\nNEWS.BBS\r\n" + *name + "\r\n0\r\n10\r\n");
        std::optional<Configuration> config = read_configuration(board.path("VARNOK.CFG"));
        ASSERT_TRUE(config);
        EXPECT_EQ(config->board_name, c.cp437) << c.typed;
        EXPECT_EQ(config->page_limit, 10);
    }
}

}  // namespace
