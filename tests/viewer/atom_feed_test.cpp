// The Atom export as feed readers meet it run after run: checked against
// the Atom rules (feed_check.py) and read with feedparser (feed_read.py)
// after each import of a real board,
// an entry keeps its id while it is in the feed, a new page never takes an
// id a reader has seen, and the feed names its language and its own address.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "exports/atom_export.h"
#include "headless/recording_speaker.h"
#include "headless/virtual_clock.h"
#include "support/board.h"
#include "support/headless_run.h"
#include "viewer/view_program.h"

namespace {

const std::string kFeedRead = "/usr/bin/python3 " + std::string(VARNOKE_SOURCE_DIR) + "/tests/support/feed_read.py ";

struct Entry {
    std::string id, content;
};
struct Feed {
    std::string language, self;
    std::vector<Entry> entries;   // newest first
};

// The feed as feedparser reads it; fails the test when it cannot.
Feed read_feed(const std::string& path) {
    Feed feed;
    std::string out;
    FILE* pipe = popen((kFeedRead + path).c_str(), "r");
    std::array<char, 4096> chunk;
    for (size_t n; pipe && (n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) out.append(chunk.data(), n);
    EXPECT_TRUE(pipe && pclose(pipe) == 0) << out;
    std::istringstream lines(out);
    std::string line;
    auto split = [](const std::string& l) {
        size_t bar = l.find('|');
        return std::pair{l.substr(0, bar), bar == std::string::npos ? "" : l.substr(bar + 1)};
    };
    if (std::getline(lines, line)) std::tie(feed.language, feed.self) = split(line);
    while (std::getline(lines, line)) {
        auto [id, content] = split(line);
        feed.entries.push_back({id, content});
    }
    return feed;
}

ViewOutcome view(const std::vector<std::string>& args) {
    VirtualClock clock;
    RecordingSpeaker speaker(clock);
    std::vector<std::string> all{"varnok-view"};
    all.insert(all.end(), args.begin(), args.end());
    return run_view_program(all, []() -> Terminal* { return nullptr; }, clock, speaker);
}

TEST(AtomFeedTest, EntriesKeepTheirIdsAsPagesComeOnTopAndFallOff) {
    if (std::system("/usr/bin/python3 -c 'import feedparser' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-feedparser is not installed (tools/setup-deps.sh installs it)";
    TempBoard board;
    // Five pages at most: the new one and four earlier.
    board.write_config("NEWS.BBS", "Feed Board", 4);
    // The same news four times in one day (the colour schemes come round
    // again at the fourth, so its page is byte for byte the first's), then
    // other news until the copies have fallen off the end.
    std::vector<std::string> news(4, "The same news again\r\n");
    for (int i = 1; i <= 7; ++i) news.push_back("Other news " + std::to_string(i) + "\r\n");
    Feed before;
    std::set<std::string> ever_seen;
    for (size_t run_no = 0; run_no < news.size(); ++run_no) {
        SCOPED_TRACE("after import " + std::to_string(run_no + 1));
        board.write("DISP/IMPORT.$$$", news[run_no]);
        HeadlessRun run;
        ASSERT_EQ(run.run(board.program(), {"/I"}).exit_code, 0);
        ViewOutcome result = view({"--url", "https://bbs.example/news/", "--atom", board.path("news.xml"),
                                   board.path("NEWS.BBS")});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        // Valid by the Atom rules (lxml), and as a reader keeps it (feedparser).
        EXPECT_EQ(std::system(("/usr/bin/python3 " VARNOKE_SOURCE_DIR "/tests/support/feed_check.py " +
                               board.path("news.xml") + " >/dev/null")
                                  .c_str()),
                  0);
        Feed feed = read_feed(board.path("news.xml"));
        ASSERT_EQ(feed.entries.size(), std::min<size_t>(run_no + 1, 5));
        EXPECT_EQ(feed.language, "en");
        EXPECT_EQ(feed.self, "https://bbs.example/news/news.xml");
        std::set<std::string> ids;
        for (const Entry& e : feed.entries) EXPECT_TRUE(ids.insert(e.id).second) << "two entries share " << e.id;
        // The new page is new to a reader, though it shows what an older one does.
        EXPECT_EQ(ever_seen.count(feed.entries[0].id), 0u) << feed.entries[0].id;
        // The pages below it: the same pages as before, less the one that fell off.
        const size_t kept = feed.entries.size() - 1;
        const bool fell_off = before.entries.size() > kept;
        std::map<std::string, int> copies;
        for (const Entry& e : before.entries) ++copies[e.content];
        for (size_t i = 0; i < kept; ++i) {
            const Entry& now = feed.entries[i + 1];
            ASSERT_EQ(now.content, before.entries[i].content);
            // When one of several pages that show the same falls off, the
            // others move down to the ids of the copies below them: ids the
            // reader has seen, so none is shown again. Every other page keeps
            // its own.
            if (fell_off && copies[before.entries.back().content] > 1 && now.content == before.entries.back().content)
                EXPECT_EQ(ever_seen.count(now.id), 1u) << "entry " << i + 2;
            else
                EXPECT_EQ(now.id, before.entries[i].id) << "entry " << i + 2;
        }
        for (const Entry& e : feed.entries) ever_seen.insert(e.id);
        before = feed;
    }
}

TEST(AtomFeedTest, LanguageAndSelfLinkComeFromTheCommandLine) {
    TempBoard board;
    board.write("N.BBS", "@CLS@news\r\n@N@@PAUSE@\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string out;   // OUT, beside the board
        int exit_code;
        std::string has;   // in the feed, or in the error
    } cases[] = {
        {{"--url", "https://bbs.example/news/index.htm?x=1"}, "my feed.xml", 0,
         "<link rel=\"self\" type=\"application/atom+xml\" href=\"https://bbs.example/news/my%20feed.xml\"/>"},
        {{"--url", "https://bbs.example"}, "n.xml", 0, "href=\"https://bbs.example/n.xml\""},
        {{"--url", "https://bbs.example/", "--self", "https://feeds.example/bbs.atom"}, "n.xml", 0,
         "rel=\"self\" type=\"application/atom+xml\" href=\"https://feeds.example/bbs.atom\""},
        {{"--url", "https://bbs.example/", "--lang", "de-CH"}, "n.xml", 0, "xml:lang=\"de-CH\""},
        {{"--url", "https://bbs.example/", "--lang", "sr-Latn-RS-x-bbs"}, "n.xml", 0, "xml:lang=\"sr-Latn-RS-x-bbs\""},
        {{"--url", "https://bbs.example/", "--lang", "en\"x"}, "n.xml", 2, "--lang needs a language tag"},
        {{"--url", "https://bbs.example/", "--lang", "en_US"}, "n.xml", 2, "--lang needs a language tag"},
        {{"--url", "https://bbs.example/", "--lang", "en-x"}, "n.xml", 2, "--lang needs a language tag"},
        {{"--url", "https://bbs.example/", "--self", "feed.xml"}, "n.xml", 2, "--self needs an absolute address"},
        {{"--lang", "en"}, "n.xml", 2, "--lang does not go with --html"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        bool html = c.has.find("--html") != std::string::npos;
        args.insert(args.end(), {html ? "--html" : "--atom", board.path(c.out), board.path("N.BBS")});
        ViewOutcome result = view(args);
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2]);
        ASSERT_EQ(result.exit_code, c.exit_code) << result.err;
        if (c.exit_code == 0) EXPECT_NE(board.read(c.out).find(c.has), std::string::npos) << board.read(c.out);
        else EXPECT_NE(result.err.find(c.has), std::string::npos) << result.err;
    }
    // Standard output, a descriptor, or a URL without a path: no address to derive.
    EXPECT_EQ(derived_self_url("https://bbs.example/", "-"), std::nullopt);
    EXPECT_EQ(derived_self_url("https://bbs.example/", "/dev/fd/3"), std::nullopt);
    EXPECT_EQ(derived_self_url("urn:x:y", "news.xml"), std::nullopt);
}

}  // namespace
