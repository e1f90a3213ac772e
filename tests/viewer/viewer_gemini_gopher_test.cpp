// The Gemini page and the gophermap: news lines that would read as markup
// or as a gophermap command stay text, the sections and links are where
// they belong, and a real Gemini server (molly-brown, over TLS) and gopher
// server (gophernicus) serve them as written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "support/board.h"
#include "support/headless_run.h"
#include "support/viewer_run.h"
#include "viewer/view_command_line.h"

namespace {

bool installed(const std::string& program) { return shell("command -v " + program + " >/dev/null").second == 0; }

std::string info(const std::string& text) { return "i" + text + "\t\tnull.host\t1\n"; }

// News lines that start at the screen's first column (a page of another
// program has no frame in front of them): as the screen shows them, and as
// the Gemini page writes them.
struct Hostile {
    const char* news;      // CP437, as in the display file
    const char* shown;     // UTF-8, as --text gives it: the gophermap's info text
    const char* gemtext;   // the Gemini page's line
};
const Hostile kHostile[] = {
    {"=> gemini://evil.example/ Click", "=> gemini://evil.example/ Click", " => gemini://evil.example/ Click"},
    {"=>gemini://evil", "=>gemini://evil", " =>gemini://evil"},
    {"=: prompt", "=: prompt", " =: prompt"},
    {"# x", "# x", " # x"},
    {"###x", "###x", " ###x"},
    {"```", "```", " ```"},
    {"```alt text", "```alt text", " ```alt text"},
    {"> q", "> q", " > q"},
    {"* li", "* li", " * li"},
    {"*", "*", " *"},
    {"`tick", "`tick", " `tick"},
    {"=/usr/bin/id", "=/usr/bin/id", " =/usr/bin/id"},
    {"!title", "!title", "!title"},
    {"~/etc/passwd", "~/etc/passwd", "~/etc/passwd"},
    {"%", "%", "%"},
    {"-hidden", "-hidden", "-hidden"},
    {":txt=1", ":txt=1", ":txt=1"},
    {".", ".", "."},
    {"#c", "#c", " #c"},
    {"i already info", "i already info", "i already info"},
    {"0link\tsel\thost\t70", "0link   sel     host    70", "0link   sel     host    70"},
    {"\t1dir", "        1dir", "        1dir"},
    {"  => indented", "  => indented", "  => indented"},
    {"caf\x82 \x01 \xC4\xC4 end", "caf\xC3\xA9 \xE2\x98\xBA    end", "caf\xC3\xA9 \xE2\x98\xBA    end"},
};

std::string hostile_page() {
    std::string page = "@CLS@";
    for (const Hostile& h : kHostile) page += std::string(h.news) + "\r\n";
    return page + "@N@@PAUSE@\r\n";
}

TEST(ViewerGeminiGopherTest, NewsLinesStayTextWhateverTheyStartWith) {
    TempBoard board;
    board.write("N.BBS", hostile_page());
    Viewer viewer;
    ViewOutcome gemini = viewer.run({"--board", "Net BBS", "--url", "gemini://bbs.example/news/", "--gemini",
                                     board.path("n.gmi"), board.path("N.BBS")});
    ASSERT_EQ(gemini.exit_code, 0) << gemini.err;
    ViewOutcome gopher = viewer.run({"--board", "Net BBS", "--gopher", board.path("gophermap"), board.path("N.BBS")});
    ASSERT_EQ(gopher.exit_code, 0) << gopher.err;
    std::string gemtext =
        "# Net BBS\n\n"
        "=> gemini://bbs.example/news/NEWSLTR.XML Atom feed\n"
        "=> gemini://bbs.example/news/NEWSLTR.HTM Web page\n"
        "\n## Page 1\n\n";
    std::string map = info("Net BBS") + info("") + "0The newsletter as plain text\tNEWSLTR.TXT\n" + info("") +
                      info("Page 1") + info("");
    for (const Hostile& h : kHostile) {
        gemtext += std::string(h.gemtext) + "\n";
        map += info(h.shown);
    }
    EXPECT_EQ(board.read("n.gmi"), gemtext);
    EXPECT_EQ(board.read("gophermap"), map);
}

TEST(ViewerGeminiGopherTest, OneSectionAPageNewestFirst) {
    TempBoard board;
    board.write("N.BBS", our_page(1, "Dec 24 2026", {"Newest news", "", "* starred"}) +
                             "@CLS@no title line\r\n@N@@PAUSE@\r\n" + our_page(0, "Dec 17 2026", {"Older news"}));
    const std::string head = "       Line\xE2\x97\x99" "Break BBS Presents.....";
    const std::string newest = "           Varnoke! for Wildcat 5!     by Brellowquintz       Dec 24 2026";
    const std::string oldest = "           Varnoke! for Wildcat 5!      by Brellowquintz        Dec 17 2026";
    Viewer viewer;
    // A board name is one line of the heading, whatever bytes it holds;
    // --url without its "/" is the folder all the same.
    ViewOutcome result = viewer.run({"--board", "Line\nBreak BBS", "--url", "https://bbs.example/news", "--gemini",
                                     board.path("n.gmi"), board.path("N.BBS")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(board.read("n.gmi"),
              "# Line\xE2\x97\x99" "Break BBS\n\n"
              "=> https://bbs.example/news/NEWSLTR.XML Atom feed\n"
              "=> https://bbs.example/news/NEWSLTR.HTM Web page\n"
              "\n## 2026-12-24\n\n" + head + "\n" + newest + "\n\n"
              "    Newest news\n\n    * starred\n"
              "\n## Page 2\n\nno title line\n"
              "\n## 2026-12-17\n\n" + head + "\n" + oldest + "\n\n"
              "    Older news\n");
    ASSERT_EQ(viewer.run({"--board", "Line\nBreak BBS", "--pages", "1", "--gopher", board.path("gophermap"),
                          board.path("N.BBS")})
                  .exit_code,
              0);
    EXPECT_EQ(board.read("gophermap"),
              info("Line\xE2\x97\x99" "Break BBS") + info("") + "0The newsletter as plain text\tNEWSLTR.TXT\n" +
                  info("") + info("2026-12-24") + info("") + info(head) +
                  info(newest) + info("") + info("    Newest news") +
                  info("") + info("    * starred"));
}

TEST(ViewerGeminiGopherTest, CommandLineRefusesWhatCannotWork) {
    TempBoard board;
    board.write("N.BBS", "@CLS@news\r\n@N@@PAUSE@\r\n");
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--gemini", "o.gmi", "N.BBS"}, "--gemini needs --url"},
        {{"--url", "https://bbs.example/news?page=1", "--gemini", "o.gmi", "N.BBS"}, "no \"?\" or \"#\""},
        {{"--url", "https://bbs.example/#news", "--gemini", "o.gmi", "N.BBS"}, "no \"?\" or \"#\""},
        {{"--url", "bbs.example/news", "--gemini", "o.gmi", "N.BBS"}, "absolute address"},
        {{"--url", "https://bbs.example/", "--gopher", "gophermap", "N.BBS"}, "--url does not go with --gopher"},
    };
    for (const auto& c : cases) {
        Viewer viewer;
        ViewOutcome result = viewer.run(c.args);
        EXPECT_EQ(result.exit_code, view_exit::bad_usage) << c.args[1];
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
        EXPECT_FALSE(board.exists("o.gmi") || board.exists("gophermap"));
    }
}

// What the servers send is what the exports of a published newsletter
// wrote: molly-brown the page as it is after its header; gophernicus each
// line with CR LF, the text item's selector and address filled in, the
// menu's closing ".". The gophermap's news lines include "=/usr/bin/id",
// which gophernicus would run if it were read as a command.
TEST(ViewerGeminiGopherTest, RealServersServeThePagesAsWritten) {
    const std::string fetch = "/usr/bin/python3 " + std::string(VARNOKE_SOURCE_DIR) + "/tests/support/serve_fetch.py ";
    // A page that varnok /I publishes, and under it one of another program.
    TempBoard board;
    board.write_config("N.BBS", "Served BBS", 5);
    board.write("DISP/IMPORT.$$$", "=> gemini://evil.example/\r\n# not a heading\r\n=/usr/bin/id\r\n");
    HeadlessRun publish;
    ASSERT_EQ(publish.run(board.program(), {"/I"}).exit_code, 0);
    board.write("N.BBS", board.read("N.BBS") + hostile_page());
    Viewer viewer;
    if (!installed("molly-brown") || !installed("openssl")) {
        std::printf("molly-brown or openssl is not installed (tools/setup-deps.sh installs them): Gemini skipped\n");
    } else {
        ASSERT_EQ(mkdir(board.path("gemini").c_str(), 0755), 0);
        ASSERT_EQ(viewer.run({"--url", "https://bbs.example/", "--gemini", board.path("gemini/news.gmi"),
                              board.path("N.BBS")})
                      .exit_code,
                  0);
        auto [served, status] = shell(fetch + "gemini " + board.path("gemini") + " " + board.home() + " news.gmi");
        ASSERT_EQ(status, 0);
        EXPECT_EQ(served, "20 text/gemini\r\n" + board.read("gemini/news.gmi"));
        EXPECT_NE(served.find("\n    => gemini://evil.example/\n"), std::string::npos) << served;
    }
    if (!installed("gophernicus")) {
        GTEST_SKIP() << "gophernicus is not installed (tools/setup-deps.sh installs it): gopher skipped";
    }
    ASSERT_EQ(mkdir(board.path("gopher").c_str(), 0755), 0);
    ASSERT_EQ(viewer.run({"--gopher", board.path("gopher/gophermap"), board.path("N.BBS")}).exit_code, 0);
    ASSERT_EQ(viewer.run({"--text", board.path("gopher/NEWSLTR.TXT"), board.path("N.BBS")}).exit_code, 0);
    auto [menu, status] = shell(fetch + "gopher " + board.path("gopher") + " ''");
    ASSERT_EQ(status, 0);
    std::string expected;
    const std::string map = board.read("gopher/gophermap");
    for (size_t at = 0, end; (end = map.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = map.substr(at, end - at);
        if (line[0] == '0') {
            size_t tab = line.find('\t');
            ASSERT_EQ(line.substr(tab + 1), "NEWSLTR.TXT");
            line = line.substr(0, tab + 1) + "/NEWSLTR.TXT\tlocalhost\t";
            size_t port = menu.find(line);
            ASSERT_NE(port, std::string::npos) << menu;
            line += menu.substr(port + line.size(), menu.find('\r', port) - port - line.size());
        }
        expected += line + "\r\n";
    }
    EXPECT_EQ(menu, expected + ".\r\n");
    EXPECT_NE(menu.find("\r\ni    =/usr/bin/id\t"), std::string::npos) << menu;
    EXPECT_NE(menu.find("\r\ni=/usr/bin/id\t"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("uid="), std::string::npos);
    // The item leads to the text form.
    auto [text, text_status] = shell(fetch + "gopher " + board.path("gopher") + " /NEWSLTR.TXT");
    ASSERT_EQ(text_status, 0);
    EXPECT_EQ(text, board.read("gopher/NEWSLTR.TXT"));
}

}  // namespace
