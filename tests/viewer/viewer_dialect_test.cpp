// The exports for each BBS package read back by a small reader of that
// package's own reading rules (tests/support/package_readers.h) and compared
// cell by cell with the pages the viewer shows for the same file: no code
// of the package is formed by the news text, and each page break asks the
// caller once.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "headless/recording_speaker.h"
#include "headless/virtual_clock.h"
#include "kit/cp437.h"
#include "news/page_layout.h"
#include "support/board.h"
#include "support/package_readers.h"
#include "display/page_summary.h"
#include "viewer/view_program.h"

namespace {

using Page = ReadPage;

class PageRows final : public RowSink {
public:
    explicit PageRows(Page& page) : page_(page) {}
    void row(uint64_t, const ScreenRow& cells) override { page_.rows.push_back(cells); }

private:
    Page& page_;
};

// The viewer's pages, with what every dialect writes differently for a
// cell: control bytes as "?", 0x00 as a blank; `adjust` for the dialect's
// own.
std::vector<Page> viewer_pages(const std::string& path, const std::string& board,
                               const std::function<void(Cell&)>& adjust) {
    DisplayScanner scanner;
    std::string error;
    EXPECT_TRUE(scanner.open(path, error)) << error;
    scanner.set_board_name(board);
    std::vector<Page> pages;
    ScanPoint start;
    for (uint64_t n = 0;; ++n) {
        PageSummary summary = summarise_page(scanner, n, start);
        if (n == 0 && summary.last && summary.rows == 0 && !summary.pause) break;   // an empty file
        pages.push_back({});
        pages.back().pause = summary.pause;
        PageRows rows(pages.back());
        draw_page_rows(scanner, summary, 0, summary.rows, rows);
        if (summary.last) break;
        start = summary.next;
    }
    for (Page& p : pages)
        for (ScreenRow& r : p.rows)
            for (Cell& c : r) {
                if (c.ch == 0) c.ch = ' ';
                if (c.ch < 0x20 || c.ch == 0x7F) c.ch = '?';
                adjust(c);
            }
    return pages;
}

std::string describe(const ScreenRow& row) {
    std::string text;
    char attr[8];
    for (const Cell& c : row) {
        std::snprintf(attr, sizeof attr, "%02X", c.attr);
        text += c.ch >= 0x20 && c.ch < 0x7F ? static_cast<char>(c.ch) : '.';
        text += attr;
        text += ' ';
    }
    return text;
}

std::string our_page(int scheme) {
    std::string page = page_layout::page_header(scheme, "Dec 24 2026");
    for (int i = 0; i < 15; ++i) page += page_layout::body_line(std::string(36, 'a' + i) + std::string(36, ' '));
    return page + page_layout::page_footer();
}

std::string every_attribute() {
    std::string text = "@CLS@";
    char code[8];
    for (int a = 0; a < 256; ++a) {
        std::snprintf(code, sizeof code, "@%02X@", a);
        text += code;
        text += static_cast<char>("A@|\xDB"[a % 4]);
    }
    return text + "@07@\r\n@N@@PAUSE@\r\n";
}

std::string tall_page() {
    std::string rows;
    for (int i = 0; i < 30; ++i) rows += "@" + std::string(1, "0123456789ABCDEF"[i % 16]) + "7@row\r\n";
    return rows + "@N@@PAUSE@\r\n";
}

// Longer than the export pass holds in one batch: it goes its other way.
std::string long_page() {
    std::string rows = "@CLS@";
    for (int i = 0; i < 2500; ++i) rows += "@" + std::string(1, "0123456789ABCDEF"[i % 16]) + "E@line " + std::to_string(i) + "\r\n";
    return rows + "@1F@end @N@@PAUSE@\r\n";
}

struct Viewer {
    VirtualClock clock;
    RecordingSpeaker speaker{clock};
    ViewOutcome run(std::vector<std::string> args) {
        args.insert(args.begin(), "varnok-view");
        return run_view_program(args, []() -> Terminal* { return nullptr; }, clock, speaker);
    }
};

// A package's export and how that package reads it.
struct Target {
    const char* what;
    std::vector<std::string> options;
    std::function<PackageReading(const std::string&)> read;
    std::function<void(Cell&)> adjust = [](Cell&) {};
    bool paged = true;   // false: art, every page's rows one after the other
};

std::vector<Target> targets() {
    auto pcboard_adjust = [](Cell& c) {
        // @X00 and @XFF save and restore: black on black is written as a
        // blank, blinking white on grey without the blink.
        if (c.attr == 0x00) c = {' ', 0x07};
        if (c.attr == 0xFF) c.attr = 0x7F;
    };
    return {
        {"Synchronet", {"--for", "synchronet"}, [](const std::string& b) { return read_synchronet(b); }},
        {"Synchronet without screen pause or extra codes", {"--for", "synchronet"},
         [](const std::string& b) { return read_synchronet(b, {false, false, 25}); }},
        {"Synchronet, iCE", {"--ice", "--ctrl-a"}, [](const std::string& b) { return read_synchronet(b); }},
        {"Mystic", {"--for", "mystic"}, [](const std::string& b) { return read_pipe(b); }},
        {"Renegade codes in Synchronet", {"--for", "renegade"},
         [](const std::string& b) { return read_pipe(b, {true}); }},
        {"PCBoard", {"--for", "pcboard"}, read_pcboard, pcboard_adjust},
        {"Wildcat", {"--for", "wildcat"}, read_wildcat},
        {"ENiGMA", {"--for", "enigma"}, read_enigma_art, [](Cell&) {}, false},
    };
}

// `target`'s export of `bytes` (a file in the board's own codes), read by
// its package: what it acted on, and its pages against the viewer's.
std::vector<Page> check_target(const Target& target, const std::string& bytes) {
    TempBoard board;
    board.write("N.BBS", bytes);
    std::vector<std::string> args{"--board", "Test Board"};
    args.insert(args.end(), target.options.begin(), target.options.end());
    args.push_back(board.path("out"));
    args.push_back(board.path("N.BBS"));
    Viewer viewer;
    ViewOutcome result = viewer.run(args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    PackageReading read = target.read(board.read("out"));
    EXPECT_EQ(read.acted_on, std::vector<std::string>{});
    std::vector<Page> want = viewer_pages(board.path("N.BBS"), "Test Board", target.adjust);
    if (!target.paged) {
        Page all;
        for (const Page& p : want) all.rows.insert(all.rows.end(), p.rows.begin(), p.rows.end());
        want = all.rows.empty() ? std::vector<Page>{} : std::vector<Page>{all};
    }
    const std::vector<Page>& got = read.pages;
    EXPECT_EQ(got.size(), want.size());
    for (size_t p = 0; p < std::min(want.size(), got.size()); ++p) {
        EXPECT_EQ(got[p].rows.size(), want[p].rows.size()) << "page " << p;
        for (size_t r = 0; r < std::min(want[p].rows.size(), got[p].rows.size()); ++r)
            EXPECT_EQ(describe(got[p].rows[r]), describe(want[p].rows[r])) << "page " << p << " row " << r;
        if (!target.paged) continue;
        EXPECT_EQ(got[p].pause.has_value(), want[p].pause.has_value()) << "page " << p;
        if (want[p].pause && got[p].pause) {
            EXPECT_EQ(got[p].pause->row, want[p].pause->row) << "page " << p;
            EXPECT_EQ(got[p].pause->col, want[p].pause->col) << "page " << p;
        }
    }
    return got;
}

TEST(ViewerDialectTest, EveryPackageShowsTheViewersPagesCellForCell) {
    struct File {
        const char* what;
        std::string bytes;
    } files[] = {
        {"every attribute, blink and bright backgrounds, code characters in each", every_attribute()},
        {"@CLS@ in the middle of a line", "gone@1F@ before @CLS@after\r\n@1E@more\r\n@N@@PAUSE@ \r\nnext\r\n"},
        {"pause code mid-line, text after it", "@4E@x @N@@PAUSE@ y\r\nsecond page\r\n@N@@PAUSE@\r\n"},
        {"80-column rows", std::string(80, 'a') + "\r\n@1F@" + std::string(79, 'b') + "@4F@c\r\n\r\n" +
                               std::string(80, 'd') + "@N@@PAUSE@\r\n"},
        {"a colour that goes on over line ends", "@0E@one\r\ntwo @4F@three\r\n\r\nfour\r\n@N@@PAUSE@\r\n"},
        {"news text that reads as codes",
         "@X1F |05 |UH |CL |PA @PAUSE@ @USER@ @X00 @XFF x@\r\n|\r\n\x01N\x01L\x1B[31m end|\r\n@N@@PAUSE@\r\n"},
        {"a page taller than the screen", tall_page()},
        {"a page of thousands of rows, then a short one", long_page() + "@CLS@@2E@short @N@@PAUSE@ x\r\n"},
        {"varnok's own pages in all three schemes", our_page(0) + our_page(1) + our_page(2)},
        {"an empty file", ""},
    };
    for (const Target& t : targets())
        for (const File& f : files) {
            SCOPED_TRACE(std::string(t.what) + ": " + f.what);
            check_target(t, f.bytes);
        }
}

// News from a script, a feed or another board: each must read as the same
// text in every package, never as one of its codes.
TEST(ViewerDialectTest, NewsTextStaysTextInEveryPackage) {
    const std::string texts[] = {
        "@EXEC:x@", "@EXEC_XTRN:door@", "@TYPE:/etc/passwd@", "@INCLUDE:../x.msg@", "@MENU:main@", "@USER@",
        "@!L@", "@AT@", "@X1F", "@1@07@F@07@@" /* "@1F@" as text */, "|05", "||", "|PA", "|CL", "|c", "%UN",
        "%DFfile.txt%", "\x01L", "\x03" "1", "a@b@c.d", "@@USER@@", "x|",
    };
    for (const Target& t : targets())
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(t.what) + ": " + text);
            check_target(t, "@CLS@@1F@" + text + " and " + text + "\r\n@07@" + text + "\r\n@N@@PAUSE@\r\n");
        }
}

// Synchronet asks the caller at a pause code, at a full screen (with screen
// pause on), and at a clear screen when a row was counted since it last
// asked: every page break of the export asks once.
TEST(ViewerDialectTest, SynchronetAsksOncePerPageBreak) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int> prompts;   // each page's
    } cases[] = {
        {"varnok's own pages", our_page(0) + our_page(1) + our_page(2), {1, 1, 1}},
        {"a pause mid-line, rows after it", "@CLS@x @N@@PAUSE@ y\r\nmore\r\n@CLS@second @N@@PAUSE@\r\n", {1, 1}},
        {"a pause after text on its row", "@CLS@one\r\ntwo @N@@PAUSE@\r\n@CLS@three @N@@PAUSE@\r\n", {1, 1}},
    };
    for (bool screen_pause : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (screen_pause ? ", screen pause on" : ", screen pause off"));
            Target t{"Synchronet", {"--for", "synchronet"},
                     [&](const std::string& b) { return read_synchronet(b, {screen_pause, true, 25}); }};
            std::vector<Page> pages = check_target(t, c.bytes);
            std::vector<int> prompts;
            for (const Page& p : pages) prompts.push_back(p.prompts);
            EXPECT_EQ(prompts, c.prompts);
        }
    // The reader's own rules: a clear after counted rows asks; a pause, a
    // line end after text, then a clear asks twice (the form the export
    // must not take); Ctrl-A Q before the clear keeps it from asking.
    EXPECT_EQ(read_synchronet("\x01Lone\r\ntwo\r\n\x01Lthree").pages[0].prompts, 1);
    EXPECT_EQ(read_synchronet("\x01Lone \x01P\r\n\x01Ltwo").pages[0].prompts, 2);
    EXPECT_EQ(read_synchronet("\x01Lone \x01P\r\n\x01Q\x01Ltwo").pages[0].prompts, 1);
}

TEST(ViewerDialectTest, EachDialectOptionIsItsPackagesExport) {
    struct Same {
        std::vector<std::string> option, package;
    } same[] = {
        {{"--ctrl-a"}, {"--for", "synchronet"}},
        {{"--pipe"}, {"--for", "mystic"}},
        {{"--pipe"}, {"--for", "renegade"}},
        {{"--pcboard"}, {"--for", "pcboard"}},
    };
    TempBoard board;
    board.write("N.BBS", our_page(1) + "@1F@|05 @USER@ %UN\r\n@N@@PAUSE@\r\n");
    Viewer viewer;
    for (const Same& s : same) {
        auto written = [&](std::vector<std::string> args) {
            args.push_back(board.path("out"));
            args.push_back(board.path("N.BBS"));
            EXPECT_EQ(viewer.run(args).exit_code, 0);
            return board.read("out");
        };
        EXPECT_EQ(written(s.option), written(s.package)) << s.option[0];
    }
    // iCE: a bright background is Ctrl-A E, as Synchronet's converter writes it.
    board.write("N.BBS", "@9F@x\r\n@N@@PAUSE@\r\n");
    ASSERT_EQ(viewer.run({"--ctrl-a", board.path("out"), "--ice", board.path("N.BBS")}).exit_code, 0);
    EXPECT_NE(board.read("out").find("\x01" "E"), std::string::npos);
    EXPECT_EQ(board.read("out").find("\x01I"), std::string::npos);
}

TEST(ViewerDialectTest, NamesThatAPackageReadsOtherwiseAreWarnedAbout) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        bool warned;
    } cases[] = {
        {{"--for", "synchronet"}, "NEWS.MSG", false},
        {{"--for", "synchronet"}, "news.utf8", true},
        {{"--for", "enigma"}, "NEWS.ANS", false},
        {{"--for", "enigma"}, "news.txt", true},
        {{"--for", "enigma", "--utf8"}, "NEWS.UTF8ANS", false},
        {{"--for", "enigma", "--utf8"}, "NEWS.ANS", true},
        {{"--for", "mystic"}, "NEWS.ANS", false},
    };
    TempBoard board;
    board.write("N.BBS", our_page(0));
    Viewer viewer;
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(board.path(c.out));
        args.push_back(board.path("N.BBS"));
        ViewOutcome result = viewer.run(args);
        EXPECT_EQ(result.exit_code, 0) << c.out;
        EXPECT_EQ(result.err.find("warning:") != std::string::npos, c.warned) << c.out << ": " << result.err;
        EXPECT_TRUE(board.exists(c.out));   // written all the same
    }
    EXPECT_EQ(viewer.run({"--for", "wwiv", "out", board.path("N.BBS")}).exit_code, 2);
    EXPECT_EQ(viewer.run({"--for", "synchronet", board.path("N.BBS")}).exit_code, 2);   // no OUT
}

}  // namespace
