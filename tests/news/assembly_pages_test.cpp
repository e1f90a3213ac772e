// Which earlier pages follow the new one, the rotation of the schemes, and
// how the newsletter is put in place: whole, with its mode, through links.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/board.h"
#include "support/headless_run.h"

namespace {

// Page n of an old newsletter: two lines and its pause line (the pause code
// may stand anywhere in the line).
std::string old_page(int n) {
    std::string id = std::to_string(n);
    return "@CLS@ \r\nold page " + id + "\r\nx @N@@PAUSE@ y" + id + "\r\n";
}

const std::string kFivePages = old_page(1) + old_page(2) + old_page(3) + old_page(4) + old_page(5) + "tail text\r\n";

class PagesTest : public ::testing::Test {
protected:
    RunOutcome import(const std::string& news = "News\r\n") {
        board.write("DISP/IMPORT.$$$", news);
        HeadlessRun run;
        return run.run(board.program(), {"/I"});
    }
    // The newsletter without its first page, the one this run added.
    std::string earlier_pages() const {
        std::string all = board.read("NEWS.BBS");
        size_t end = all.find("@N@@PAUSE@ \r\n");
        return end == std::string::npos ? "<no new page>" : all.substr(end + 13);
    }
    int pages() const {
        std::string all = board.read("NEWS.BBS");
        int n = 0;
        for (size_t at = 0; (at = all.find("@N@@PAUSE@", at)) != std::string::npos; at += 10) ++n;
        return n;
    }
    TempBoard board;
};

TEST_F(PagesTest, ThePageLimitKeepsThatManyEarlierPages) {
    struct Case {
        int limit;
        std::string earlier;
    } cases[] = {
        {0, ""},
        {2, old_page(1) + old_page(2)},
        {5, old_page(1) + old_page(2) + old_page(3) + old_page(4) + old_page(5)},
        {9999, kFivePages},   // fewer pages than the limit: all, text after the last pause line too
    };
    for (const Case& c : cases) {
        board.write_config("NEWS.BBS", "Board", c.limit);
        board.write("NEWS.BBS", kFivePages);
        ASSERT_EQ(import().exit_code, 0);
        EXPECT_EQ(earlier_pages(), c.earlier) << "limit " << c.limit;
    }
}

TEST_F(PagesTest, NewsTextThatSpellsThePauseCodeNeverEndsAPage) {
    board.write_config("NEWS.BBS", "Board", 1);
    const char* const typed[] = {"typed @N@@PAUSE@ here", "@0F@N@@PAUSE@", "@N@@PAUSE@@N@@PAUSE@"};
    for (const char* text : typed) {
        SCOPED_TRACE(text);
        board.remove("NEWS.BBS");
        ASSERT_EQ(import(std::string("before\r\n") + text + "\r\nafter\r\n").exit_code, 0);
        EXPECT_EQ(pages(), 1);
        // The next run keeps the whole page below its own: the news after
        // the text, the bottom border and the pause line.
        ASSERT_EQ(import().exit_code, 0);
        const std::string earlier = earlier_pages();
        EXPECT_NE(earlier.find("after"), std::string::npos) << earlier;
        EXPECT_NE(earlier.find("\xC4\xC4\xD9"), std::string::npos) << earlier;
        EXPECT_TRUE(earlier.ends_with("@N@@PAUSE@ \r\n")) << earlier;
        EXPECT_EQ(pages(), 2);
    }
}

TEST_F(PagesTest, OldNewslettersOfEveryShapeAreCopiedAsDosText) {
    std::string big_line(300000, 'L');
    std::string binary;
    for (int i = 0; i < 256; ++i)
        if (i != '\r' && i != 0x1A) binary += static_cast<char>(i);
    struct Case {
        std::string old_bytes;
        std::string earlier;
    } cases[] = {
        {"", ""},
        {"no pause line\r\nat all", "no pause line\r\nat all"},
        {big_line, big_line},                                        // one enormous line, no line end
        {"lf only\nlone\rcr\r\n", "lf only\r\nlonecr\r\n"},
        {"page\r\n@N@@PAUSE@\r\nkept\x1A" "dropped\r\n@N@@PAUSE@\r\n", "page\r\n@N@@PAUSE@\r\nkept"},
        {binary, [&] {
             std::string s;
             for (char c : binary) s += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return s;
         }()},
    };
    board.write_config("NEWS.BBS", "Board", 9999);
    for (const Case& c : cases) {
        board.write("NEWS.BBS", c.old_bytes);
        ASSERT_EQ(import().exit_code, 0);
        EXPECT_EQ(earlier_pages(), c.earlier) << c.old_bytes.substr(0, 40);
    }
}

TEST_F(PagesTest, SchemesTakeTurnsOverSuccessfulRunsWhateverTheLimit) {
    const char* codes[] = {"@0B@", "@0F@", "@0C@", "@0B@"};
    int limits[] = {9999, 0, 2, 1};
    for (int run = 0; run < 4; ++run) {
        board.write_config("NEWS.BBS", "Board", limits[run]);
        ASSERT_EQ(import().exit_code, 0);
        std::string all = board.read("NEWS.BBS");
        EXPECT_EQ(all.substr(8, 4), codes[run]) << "run " << run + 1;
    }
    // A run that ends early leaves the newsletter, and so the next scheme.
    board.remove("DISP/IMPORT.$$$");
    HeadlessRun failing;
    EXPECT_EQ(failing.run(board.program(), {"/I"}).exit_code, 7);
    ASSERT_EQ(import().exit_code, 0);
    EXPECT_EQ(board.read("NEWS.BBS").substr(8, 4), "@0F@");
}

TEST_F(PagesTest, TheNewNewsletterKeepsTheOldModeAndLinksAndLeavesNoTemporaryFile) {
    std::filesystem::create_directory(board.path("real"));
    board.write("real/NEWSLTR.BBS", kFivePages);
    chmod(board.path("real/NEWSLTR.BBS").c_str(), 0640);
    ASSERT_EQ(symlink("real/NEWSLTR.BBS", board.path("NEWS.BBS").c_str()), 0);
    board.write_config("NEWS.BBS", "Board", 2);
    ASSERT_EQ(import().exit_code, 0);

    struct stat st;
    ASSERT_EQ(lstat(board.path("NEWS.BBS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(board.path("real/NEWSLTR.BBS").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(earlier_pages(), old_page(1) + old_page(2));
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(board.path("real"))) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(board.exists("NEWS.$$$"));
    EXPECT_FALSE(board.exists("DISP/VKBODY.$$$"));
    EXPECT_FALSE(board.exists("DISP/IMPORT.$$$"));
}

TEST_F(PagesTest, ANewsletterNamedInAnotherCaseIsTheOneReplaced) {
    board.write("NEWS.BBS", old_page(1));
    board.write_config("news.bbs", "Board", 9999);
    ASSERT_EQ(import().exit_code, 0);
    EXPECT_FALSE(board.exists("news.bbs"));
    EXPECT_EQ(earlier_pages(), old_page(1));
}

TEST_F(PagesTest, AFirstImportRunCreatesTheNewsletterWithTheNewPageAlone) {
    board.write_config("NEWS.BBS", "Board", 5);
    ASSERT_EQ(import().exit_code, 0);
    EXPECT_EQ(pages(), 1);
    EXPECT_EQ(earlier_pages(), "");
}

}  // namespace
