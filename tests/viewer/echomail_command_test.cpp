// varnok-view --echomail through the viewer's command line: what is refused,
// the packet's messages read back (the pages oldest first, the banner and
// the frame's indent left out, the defaults from the board's name), a page
// posted once, and the board's lock.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "dosfs/lock_file.h"
#include "ftn/echomail.h"
#include "ftn/packet.h"
#include "headless/recording_speaker.h"
#include "headless/virtual_clock.h"
#include "news/page_layout.h"
#include "support/board.h"
#include "viewer/view_program.h"

namespace {

struct Viewer {
    VirtualClock clock;
    RecordingSpeaker speaker{clock};
    ViewOutcome run(const std::vector<std::string>& args) {
        std::vector<std::string> all{"varnok-view"};
        all.insert(all.end(), args.begin(), args.end());
        return run_view_program(all, []() -> Terminal* { return nullptr; }, clock, speaker);
    }
};

std::string our_page(const std::string& date, const std::vector<std::string>& lines) {
    std::string page = page_layout::page_header(0, date);
    for (const std::string& l : lines) page += page_layout::body_line(l + std::string(72 - l.size(), ' '));
    return page + page_layout::page_footer();
}

std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (const dirent* e = d ? readdir(d) : nullptr)
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    if (d) closedir(d);
    return names;
}

class EchomailCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        board.write_config("NEWS.BBS", "Echo BBS", 5);
        mkdir(board.path("in").c_str(), 0755);
        board.write("NEWS.BBS", our_page("Dec 24 2026", {"First news \x01 line", "", "Second line"}) +
                                    "@CLS@ A page of another program\r\n" + std::string(100, 'w') + "\r\n" +
                                    std::string(75, 'x') + " abcd\r\n");
    }
    std::vector<std::string> echomail(std::vector<std::string> more) {
        std::vector<std::string> args{"--echomail", board.path("in"), board.path("NEWS.BBS"), "--area", "BBS_NEWS",
                                      "--from", "2:280/464.1"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    TempBoard board;
    Viewer viewer;
};

TEST_F(EchomailCommandTest, WhatIsRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--echomail", "in", "NEWS.BBS", "--from", "2:280/464"}, "needs --area TAG"},
        {{"--echomail", "in", "NEWS.BBS", "--area", "NEWS"}, "needs --from"},
        {{"--echomail", "in", "NEWS.BBS", "--area", "NEWS", "--from", "280/464"}, "needs an FTN address"},
        {{"--echomail", "in", "NEWS.BBS", "--area", "TWO WORDS", "--from", "2:280/464"}, "--area needs a tag"},
        {{"--echomail", "in", "NEWS.BBS", "--area", "NEWS", "--from", "2:280/464", "--bso"}, "--bso needs --uplink"},
        {{"--echomail", "in", "-", "--area", "NEWS", "--from", "2:280/464"}, "needs the board's display file"},
        {{"--echomail", "in", "NEWS.BBS", "--area", "NEWS", "--from", "2:280/464", "--page", "1", "--pages", "2"},
         "not both"},
        {{"--echomail", "in", "NEWS.BBS", "--area", "NEWS", "--from", "2:280/464", "--utf8"}, "unknown option --utf8"},
    };
    for (const Case& c : cases) {
        ViewOutcome result = viewer.run(c.args);
        EXPECT_EQ(result.exit_code, 2) << c.error;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << c.error << ": " << result.err;
    }
    ViewOutcome missing = viewer.run(echomail({"--page", "3"}));
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("no page 3"), std::string::npos) << missing.err;
    EXPECT_TRUE(files_in(board.path("in")).empty());
}

TEST_F(EchomailCommandTest, PagesOldestFirstAndEachOnce) {
    ViewOutcome result = viewer.run(echomail({"--pages", "5"}));
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::vector<std::string> packets = files_in(board.path("in"));
    ASSERT_EQ(packets.size(), 1u);
    PacketReading packet = read_packet(board.read("in/" + packets[0]));
    ASSERT_FALSE(packet.fault) << *packet.fault;
    EXPECT_EQ(packet.header.from, (FtnAddress{2, 280, 464, 1}));
    ASSERT_EQ(packet.messages.size(), 2u);

    const PackedMessage& other = packet.messages[0];   // page 2, the older
    EXPECT_EQ(other.subject, "News from Echo BBS");
    EchomailReading other_text = read_echomail_text(other.text);
    // A message line holds 79 columns: a row of 80 broken at its last
    // blank, or at the 79th column where it has none.
    EXPECT_EQ(other_text.lines, (std::vector<std::string>{" A page of another program", std::string(79, 'w'), "w",
                                                          std::string(20, 'w'), std::string(75, 'x'), "abcd"}));

    const PackedMessage& ours = packet.messages[1];
    EXPECT_EQ(ours.subject, "News from Echo BBS, 2026-12-24");
    EXPECT_EQ(ours.from_name, "Echo BBS");
    EXPECT_EQ(ours.to_name, "All");
    EchomailReading text = read_echomail_text(ours.text);
    EXPECT_EQ(text.area, "BBS_NEWS");
    ASSERT_TRUE(text.msgid);
    EXPECT_TRUE(text.msgid->starts_with("2:280/464.1 "));
    // The smiley is no kludge mark in the text: it goes as its plain form.
    ASSERT_EQ(text.lines.size(), 3u);
    EXPECT_EQ(text.lines[0].find('\x01'), std::string::npos) << text.lines[0];
    EXPECT_TRUE(text.lines[0].starts_with("First news ")) << text.lines[0];
    EXPECT_EQ(text.lines[1], "");
    EXPECT_EQ(text.lines[2], "Second line");
    EXPECT_NE(ours.text.find("\r * Origin: Echo BBS (2:280/464.1)\r"), std::string::npos);

    // Posted before, whether asked for alone or with the rest.
    for (std::vector<std::string> again : {std::vector<std::string>{}, {"--pages", "2"}, {"--page", "2"}}) {
        ViewOutcome second = viewer.run(echomail(again));
        EXPECT_EQ(second.exit_code, 0) << second.err;
        EXPECT_NE(second.out.find("nothing new"), std::string::npos) << second.out;
    }
    EXPECT_EQ(files_in(board.path("in")).size(), 1u);
    // Another echo is another post.
    std::vector<std::string> other_area = echomail({});
    other_area[4] = "OTHER";
    EXPECT_EQ(viewer.run(other_area).exit_code, 0);
    EXPECT_EQ(files_in(board.path("in")).size(), 2u);
}

TEST_F(EchomailCommandTest, WaitsForTheBoardAndPostsNothingWhileItIsBusy) {
    LockFile held;
    ASSERT_TRUE(held.open(board.path("VARNOK.LCK")));
    ASSERT_TRUE(held.try_lock());
    setenv("VARNOKE_LOCK_WAIT", "0", 1);
    ViewOutcome result = viewer.run(echomail({}));
    unsetenv("VARNOKE_LOCK_WAIT");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("in use"), std::string::npos) << result.err;
    EXPECT_TRUE(files_in(board.path("in")).empty());
    EXPECT_FALSE(board.exists("ECHOPOST.IDS"));
}

}  // namespace
