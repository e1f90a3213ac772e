// The plain-text, JSON, Atom and PNG exports and --check, through the
// viewer's command line: the text and the index byte for byte, the feed
// parsed by lxml against the Atom rules, the picture decoded by PIL and
// sampled at known cells, --check on a table of broken files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "support/board.h"
#include "support/headless_run.h"
#include "support/viewer_run.h"
#include "display/page_summary.h"
#include "picture/png_export.h"
#include "viewer/view_program.h"

namespace {

// Debian's Python, which has python3-lxml and python3-pil (a python3
// earlier on the PATH may not).
const std::string kPython = "/usr/bin/python3 " + std::string(VARNOKE_SOURCE_DIR) + "/tests/support/";

TEST(ViewerFormatsTest, TextIsWhatACallerReads) {
    TempBoard board;
    board.write("N.BBS", our_page(0, "Dec 24 2026", {"First news  line", "", "", "after two empty \x01 lines"}) +
                             "@CLS@@1F@ foreign\t@4E@\xDB\xB1 page   \r\n\r\n\r\n\r\nend\r\n");
    Viewer viewer;
    // The name as a UTF-8 terminal gives it.
    ViewOutcome result = viewer.run({"--board", "T\xC3\xA9xt BBS", "--text", board.path("o.txt"), board.path("N.BBS")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(board.read("o.txt"),
              "       T\xC3\xA9xt BBS Presents.....\r\n"
              "           Varnoke! for Wildcat 5!      by Brellowquintz        Dec 24 2026\r\n"
              "\r\n"
              "    First news  line\r\n"
              "\r\n"
              "    after two empty \xE2\x98\xBA lines\r\n"
              "\f\r\n"
              " foreign           page\r\n"
              "\r\n"
              "end\r\n");
}

// A row of 80 glyphs of three UTF-8 bytes each is the longest text a row
// gives: the text and the feed write it whole, and no further (the
// sanitizer build sees a byte written past the row's room).
TEST(ViewerFormatsTest, TheLongestRowIsWrittenWholeByTheTextAndTheFeed) {
    TempBoard board;
    std::string page = "@CLS@";
    for (int row = 1; row <= 9; ++row) page += "row " + std::to_string(row) + "\r\n";
    board.write("N.BBS", page + std::string(80, '\x03') + "\r\nlast\r\n@N@@PAUSE@\r\n");
    std::string hearts;
    for (int i = 0; i < 80; ++i) hearts += "\xE2\x99\xA5";
    Viewer viewer;
    ASSERT_EQ(viewer.run({"--text", board.path("o.txt"), board.path("N.BBS")}).exit_code, 0);
    EXPECT_NE(board.read("o.txt").find("row 9\r\n" + hearts + "\r\n"), std::string::npos);
    ASSERT_EQ(viewer.run({"--url", "urn:x:y", "--atom", board.path("o.xml"), board.path("N.BBS")}).exit_code, 0);
    EXPECT_NE(board.read("o.xml").find("\n" + hearts + "\n"), std::string::npos);
}

TEST(ViewerFormatsTest, JsonIndexesThePagesNewestFirst) {
    TempBoard board;
    board.write("N.BBS", our_page(1, "Jan  5 1996", {"", "  \"Quoted\" \\ news"}) + "no title line here\r\n" +
                             "second row\r\n@N@@PAUSE@\r\n" + our_page(2, "Feb 30 1996", {"bad date"}));
    Viewer viewer;
    ViewOutcome result = viewer.run({"--board", "J\"BBS", "--json", board.path("o.json"), board.path("N.BBS")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(board.read("o.json"),
              "{\"board\": \"J\\\"BBS\", \"pages\": [\n"
              "  {\"number\": 1, \"date\": \"1996-01-05\", \"title\": \"Varnoke! for Wildcat 5! by Brellowquintz Jan 5 "
              "1996\", \"first_line\": \"\\\"Quoted\\\" \\\\ news\", \"rows\": 11},\n"
              "  {\"number\": 2, \"date\": null, \"title\": \"no title line here\", \"first_line\": \"second row\", "
              "\"rows\": 3},\n"
              "  {\"number\": 3, \"date\": null, \"title\": \"Varnoke! for Wildcat 5! by Brellowquintz Feb 30 1996\", "
              "\"first_line\": \"bad date\", \"rows\": 10}\n"
              "]}\n");
    // Without a board name the board is null.
    board.write("E.BBS", "");
    ASSERT_EQ(viewer.run({"--json", board.path("e.json"), board.path("E.BBS")}).exit_code, 0);
    EXPECT_EQ(board.read("e.json"), "{\"board\": null, \"pages\": []}\n");
}

TEST(ViewerFormatsTest, AtomFeedIsValidWithStableIdsAndLocalMidnights) {
    setenv("TZ", "XST-3", 1);   // three hours east of UTC all year
    tzset();
    TempBoard board;
    std::string older = our_page(1, "Dec 23 2026", {"Middle news"}) +
                        our_page(0, "Dec 22 2026", {"Oldest <news> & \x1B[31m ]]> \x01\x7F"});
    std::string foreign = "@CLS@no title line\r\n@N@@PAUSE@\r\n";
    board.write("A.BBS", older);
    board.write("B.BBS", our_page(2, "Dec 24 2026", {"Newest news"}) + foreign + older);
    Viewer viewer;
    for (const char* name : {"A", "B"}) {
        ViewOutcome result = viewer.run({"--board", "Feed & <BBS>", "--url", "https://bbs.example/news?a=1&b=2",
                                         "--atom", board.path(std::string(name) + ".xml"),
                                         board.path(std::string(name) + ".BBS")});
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }
    auto [a, a_status] = shell(kPython + "feed_check.py " + board.path("A.xml"));
    auto [b, b_status] = shell(kPython + "feed_check.py " + board.path("B.xml"));
    ASSERT_EQ(a_status, 0) << a;
    ASSERT_EQ(b_status, 0) << b;
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            out.push_back(text.substr(at, end - at));
        return out;
    };
    std::vector<std::string> in_a = lines(a), in_b = lines(b);
    ASSERT_EQ(in_a.size(), 2u);
    ASSERT_EQ(in_b.size(), 4u);
    auto field = [](const std::string& line, int n) {
        size_t at = 0;
        for (int i = 0; i < n; ++i) at = line.find('|', at) + 1;
        return line.substr(at, line.find('|', at) - at);
    };
    // Newest first; the page without a title line takes the file's time.
    EXPECT_EQ(field(in_b[0], 1), "Feed & <BBS>, Dec 24 2026");
    EXPECT_EQ(field(in_b[0], 2), "2026-12-24T00:00:00+03:00");
    EXPECT_EQ(field(in_b[2], 2), "2026-12-23T00:00:00+03:00");
    EXPECT_EQ(field(in_b[1], 3), "no title line");
    EXPECT_NE(field(in_b[1], 2).find("+03:00"), std::string::npos);
    EXPECT_EQ(field(in_b[0], 3), "       Feed & <BBS> Presents.....");
    // The entries of the older pages keep their ids under the newer ones.
    EXPECT_EQ(field(in_b[2], 0), field(in_a[0], 0));
    EXPECT_EQ(field(in_b[3], 0), field(in_a[1], 0));
    EXPECT_NE(field(in_b[0], 0), field(in_b[2], 0));
    // --pages keeps the newest.
    ASSERT_EQ(viewer.run({"--pages", "1", "--url", "urn:x:y", "--atom", board.path("C.xml"), board.path("B.BBS")})
                  .exit_code,
              0);
    EXPECT_EQ(lines(shell(kPython + "feed_check.py " + board.path("C.xml")).first).size(), 1u);
    // A page longer than the rows an export holds in memory keeps the id it
    // has always had.
    std::string long_page;
    for (int i = 0; i < 5000; ++i) long_page += "row " + std::to_string(i) + " of a long page\r\n";
    board.write("L.BBS", long_page + "@N@@PAUSE@\r\n");
    ASSERT_EQ(viewer.run({"--board", "B", "--url", "urn:x", "--atom", board.path("L.xml"), board.path("L.BBS")}).exit_code, 0);
    EXPECT_NE(board.read("L.xml").find("<id>urn:uuid:9ec8b407-162b-82a8-8974-b4752ec477db</id>"), std::string::npos)
        << board.read("L.xml").substr(0, 800);
    unsetenv("TZ");
    tzset();
}

TEST(ViewerFormatsTest, PictureShowsTheCellsInTheVgaColours) {
    TempBoard board;
    // Row 0: a yellow block on blue, a blank blinking on blue, one blinking
    // on black; row 1: red background, a light red block; the second page
    // follows the first's three rows.
    board.write("P.BBS", "@1E@\xDB@9F@ @8F@ @07@\r\n@4F@ @0C@\xDB\r\n@N@@PAUSE@\r\n@CLS@@2A@\xDB\r\n");
    struct Case {
        std::vector<std::string> options;
        int cell_width;
        const char* size;
        std::vector<std::string> colours;   // at 0,0 0,1 0,2 1,0 1,1 3,0
    } cases[] = {
        {{}, 8, "640x64", {"FFFF55", "0000AA", "000000", "AA0000", "FF5555", "55FF55"}},
        {{"--ice"}, 8, "640x64", {"FFFF55", "5555FF", "555555", "AA0000", "FF5555", "55FF55"}},
        {{"--font9"}, 9, "720x64", {"FFFF55", "0000AA", "000000", "AA0000", "FF5555", "55FF55"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--png", board.path("o.png"), board.path("P.BBS")});
        Viewer viewer;
        ViewOutcome result = viewer.run(args);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        auto [out, status] = shell(kPython + "png_sample.py " + board.path("o.png") + " " +
                                   std::to_string(c.cell_width) + " 16 0,0 0,1 0,2 1,0 1,1 3,0");
        ASSERT_EQ(status, 0) << out;
        std::string want = std::string(c.size) + "\n";
        for (const std::string& colour : c.colours) want += colour + "\n";
        EXPECT_EQ(out, want) << c.cell_width;
    }
    // A tall picture is drawn whole, down to its last row: 11,406 rows, a
    // real 1 MB newsletter's. One row more than libpng writes is refused,
    // saying the limit, and OUT is not left behind.
    std::string tall;
    for (int i = 0; i < 11405; ++i) tall += "x\r\n";
    board.write("T.BBS", tall + "@1E@\xDB \r\n");
    Viewer viewer;
    ASSERT_EQ(viewer.run({"--png", board.path("t.png"), board.path("T.BBS")}).exit_code, 0);
    auto [out, status] = shell(kPython + "png_sample.py " + board.path("t.png") + " 8 16 11404,1 11405,0 11405,1");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "640x182496\n000000\nFFFF55\n0000AA\n");
    std::string taller;
    for (uint64_t i = 0; i <= kPictureRows; ++i) taller += "\r\n";
    board.write("U.BBS", taller);
    auto refusal = [&](std::vector<std::string> args) {
        try {
            viewer.run(args);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no refusal");
    };
    EXPECT_EQ(refusal({"--png", board.path("u.png"), board.path("U.BBS")}),
              "the picture would be 62501 rows tall, more than the 62500 rows (1,000,000 pixels) of the tallest PNG "
              "libpng writes: pick one page with --page N");
    EXPECT_EQ(refusal({"--page", "1", "--png", board.path("u.png"), board.path("U.BBS")}),
              "page 1 is 62501 rows tall, more than the 62500 rows (1,000,000 pixels) of the tallest PNG libpng writes");
    EXPECT_FALSE(board.exists("u.png"));
}

// 25 rows and the pause line, then 23 rows and the pause line.
std::string tall_then_full() {
    std::string rows;
    for (int i = 1; i <= 25; ++i) rows += "row " + std::to_string(i) + "\r\n";
    rows += "@N@@PAUSE@\r\n@CLS@";
    for (int i = 1; i <= 23; ++i) rows += "row\r\n";
    return rows + "@N@@PAUSE@\r\n";
}

TEST(ViewerFormatsTest, CheckReportsWhatWouldShowWrongWhereItIs) {
    struct Case {
        const char* what;
        std::string bytes;
        int exit_code;
        std::string findings;   // with "F:" before each
    } cases[] = {
        {"varnok's own pages", our_page(0, "Dec 24 2026", std::vector<std::string>(15, "news")) +
                                   our_page(1, "Jan  1 2027", {"more"}) + our_page(2, "Jan  2 2027", {}),
         0, ""},
        {"an empty file", "", 1, "F:1:1: no pause line (@N@@PAUSE@): the page never waits for the caller\n"},
        {"an address, and colour codes in lower case", "mail a@b@c.d, x@ZZ@y @0f@ok @a1@\r\n@N@@PAUSE@\r\n", 1,
         "F:1:22: colour code @0f@ in lower case: most packages read it as text (write the digits in upper case)\n"
         "F:1:29: colour code @a1@ in lower case: most packages read it as text (write the digits in upper case)\n"},
        {"unknown and broken codes",
         "@ZZ@ @0@ @0G@ @123@ @N@ @PAUSE@ @cls@ @0F x@y.z ok@ @CLS\r\n@N@@PAUSE@\r\n", 1,
         "F:1:1: unknown display code @ZZ@\n"
         "F:1:6: broken colour code @0@: a colour code is @ and two hexadecimal digits and @\n"
         "F:1:10: broken colour code @0G@: a colour code is @ and two hexadecimal digits and @\n"
         "F:1:15: broken colour code @123@: a colour code is @ and two hexadecimal digits and @\n"
         "F:1:21: broken pause code: @N@ without @PAUSE@ after it (the code is @N@@PAUSE@)\n"
         "F:1:25: broken pause code: @PAUSE@ without @N@ before it (the code is @N@@PAUSE@)\n"
         "F:1:33: unknown display code @cls@\n"
         "F:1:39: broken colour code: @0F has no closing @\n"
         "F:1:53: broken code: @CLS has no closing @\n"},
        {"a row of 80 columns, and one of 200", "@1F@" + std::string(80, 'w') + "\r\nok\r\n" + std::string(200, 'x') +
                                                    "\r\n@CLS@@0F@" + std::string(75, 'y') + "@1E@zzzzz\r\n@N@@PAUSE@\r\n",
         1,
         "F:1:84: row wider than 79 columns: the 80th wraps on many terminals\n"
         "F:3:80: row wider than 79 columns: the 80th wraps on many terminals\n"
         "F:4:93: row wider than 79 columns: the 80th wraps on many terminals\n"},
        {"a page of 26 rows, then one of 24", tall_then_full(), 1, "F:25:1: page taller than 24 rows (26): the caller's screen scrolls\n"},
        {"control bytes", "a\x1B[31mb\x07\tc\x7F\r\n@N@@PAUSE@\r\n", 1,
         "F:1:2: control byte 0x1B\nF:1:8: control byte 0x07\n"
         "F:1:9: tab: callers' terminals set tab stops of their own\nF:1:11: control byte 0x7F\n"},
        {"text after the last pause line", "page\r\n@N@@PAUSE@ \r\n\r\n  @07@ stray text\r\n", 1,
         "F:4:8: text after the last pause line\n"},
        {"no pause line at all", "just\r\ntext\r\n\r\n", 1,
         "F:2:1: no pause line (@N@@PAUSE@): the page never waits for the caller\n"},
        {"UTF-8 read as CP437, once a line, and CP437 art that is valid UTF-8",
         "Caf\xC3\xA9 \xE2\x80\x94 \xC3\xA9\r\n\xC4\xBF \xC3\xB4 \xDB\xB0\r\n@0F@" + std::string(60, 'x') +
             "\xF0\x9F\x98\x80\r\n@N@@PAUSE@\r\n",
         1,
         "F:1:4: text that looks like UTF-8 read as CP437 (bytes C3 A9): the file should hold CP437\n"
         "F:3:65: text that looks like UTF-8 read as CP437 (bytes F0 9F 98 80): the file should hold CP437\n"},
    };
    for (const Case& c : cases) {
        TempBoard board;
        board.write("F", c.bytes);
        board.write_config("F", "Check BBS", 5);
        Viewer viewer;
        ViewOutcome result = viewer.run({"--check", board.path("F")});
        EXPECT_EQ(result.exit_code, c.exit_code) << c.what << "\n" << result.out << result.err;
        std::string want;
        for (size_t at = 0, end; (end = c.findings.find('\n', at)) != std::string::npos; at = end + 1)
            want += board.path("") + c.findings.substr(at, end + 1 - at);
        EXPECT_EQ(result.out, want) << c.what;
    }
    Viewer viewer;
    EXPECT_EQ(viewer.run({"--check", "/nonexistent/N.BBS"}).exit_code, 2);
    // A read that fails part way is no clean file.
    ViewOutcome unreadable = viewer.run({"--check", "/proc/self/mem"});
    EXPECT_EQ(unreadable.exit_code, 2);
    EXPECT_NE(unreadable.err.find("cannot read"), std::string::npos) << unreadable.err;
    EXPECT_EQ(viewer.run({"--check"}).exit_code, 2);
}

TEST(ViewerFormatsTest, CheckReadsCodesAcrossTheEndsOfItsReads) {
    // The file is read 256 KiB at a time: a code, a broken one and an
    // unknown one lie across each place where a read may end, at each shift.
    const std::string line = std::string(70, 'x') + "\n";
    const std::string codes = "@1F@@ZZ@ a@b @1F @SYSTEM.BBSNAME@@N@@PAUSE@\n";
    for (size_t shift = 0; shift < 48; ++shift) {
        std::string bytes;
        while (bytes.size() + line.size() < (1u << 18) - shift) bytes += line;
        uint64_t lines_before = bytes.size() / line.size();
        bytes += std::string((1u << 18) - shift - bytes.size(), 'y') + codes + "@N@@PAUSE@\n";
        uint64_t at = (1u << 18) - shift - lines_before * line.size();   // the columns before the codes
        TempBoard board;
        board.write("F", bytes);
        Viewer viewer;
        std::string out = viewer.run({"--board", "Name", "--check", board.path("F")}).out;
        std::string where = board.path("F") + ":" + std::to_string(lines_before + 1) + ":";
        EXPECT_NE(out.find(where + std::to_string(at + 5) + ": unknown display code @ZZ@\n"), std::string::npos)
            << "shift " << shift << "\n" << out;
        EXPECT_NE(out.find(where + std::to_string(at + 14) + ": broken colour code: @1F has no closing @\n"),
                  std::string::npos)
            << "shift " << shift << "\n" << out;
        EXPECT_EQ(out.find("pause code"), std::string::npos) << "shift " << shift << "\n" << out;
        EXPECT_EQ(out.find("text after"), std::string::npos) << "shift " << shift << "\n" << out;
    }
}

TEST(ViewerFormatsTest, CheckFindsUtf8ReadAsCp437AtEveryPlaceOfABlock) {
    // Each shift puts the bytes elsewhere against the scan's blocks of 64,
    // a sequence across two of them too.
    for (size_t shift = 0; shift < 140; ++shift) {
        TempBoard board;
        const std::string after = std::string(70, 'z') + "\r\n";   // the scan goes by blocks where this much follows
        board.write("F", std::string(shift % 70, 'x') + "\r\n" + std::string(shift, 'y') + "\xE2\x80\x94\r\n" + after +
                             after + "@N@@PAUSE@\r\n");
        Viewer viewer;
        ViewOutcome result = viewer.run({"--board", "Name", "--check", board.path("F")});
        const std::string want = board.path("F") + ":2:" + std::to_string(shift + 1) +
                                 ": text that looks like UTF-8 read as CP437 (bytes E2 80 94): the file should hold CP437\n";
        EXPECT_NE(result.out.find(want), std::string::npos) << "shift " << shift << "\n" << result.out;
    }
}

TEST(ViewerFormatsTest, NewslettersThatVarnokWritesComeOutClean) {
    // Three import runs, one per colour scheme, with news that holds "@",
    // "|", the format's codes, control bytes, UTF-8 and lines longer than a
    // page's 72 columns.
    TempBoard board;
    board.write_config("NEWS.BBS", "Clean Check BBS", 5);
    const std::vector<std::string> kept = {
        "First news, mail sysop@bbs.example | 100% @ noon\r\n@CLS@ @SYSTEM.BBSNAME@ @N@@PAUSE@ @USER@\r\n",
        std::string(150, 'w') + "\r\nshort line \x1B[2J\x07\x7F\r\n", "Caf\xC3\xA9 \xE2\x80\x94 third\r\n\r\nnews\r\n"};
    for (const std::string& text : kept) {
        board.write("DISP/IMPORT.$$$", text);
        HeadlessRun run;
        ASSERT_EQ(run.run(board.program(), {"/I"}).exit_code, 0);
    }
    Viewer viewer;
    ViewOutcome result = viewer.run({"--check", board.path("NEWS.BBS")});
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "");
    // Each package's export of it, checked as that package reads it.
    for (const char* package : {"synchronet", "mystic", "renegade", "enigma", "pcboard", "wildcat"}) {
        ASSERT_EQ(viewer.run({"--for", package, board.path("OUT"), board.path("NEWS.BBS")}).exit_code, 0) << package;
        result = viewer.run({"--check", "--for", package, board.path("OUT")});
        EXPECT_EQ(result.exit_code, 0) << package << "\n" << result.out << result.err;
    }
}

TEST(ViewerFormatsTest, CheckForAPackageReportsWhatThatPackageReadsOtherwise) {
    struct Case {
        const char* package;
        std::string bytes;
        std::string findings;   // with "F:" before each
    } cases[] = {
        {"synchronet", "a@b@c.d @USER@ @TYPE:/etc/passwd@ |05 @X1F @1F@\r\n\x01P\x01O\r\n\x01Z",
         "F:1:9: Synchronet expands @USER@ (an @ code): the caller sees what it stands for\n"
         "F:1:16: Synchronet expands @TYPE:/etc/passwd@: an @ code that runs a module, shows another file or sets codes\n"
         "F:1:35: |05: Synchronet reads it as a Renegade colour with the sysop's extra attribute codes on, as text without\n"
         "F:1:39: @X1F: Synchronet reads it as a PCBoard colour with the sysop's extra attribute codes on, as text without\n"
         "F:1:44: @1F@: Synchronet reads it as a Wildcat colour with the sysop's extra attribute codes on, as text without\n"
         "F:2:3: Ctrl-A O is no code Synchronet knows\n"
         "F:3:1: Ctrl-A Z ends the file for Synchronet: what follows never shows\n"},
        {"synchronet", "\x01L" + std::string(75, 'y') + "\x01" "Czzzzz\r\nno pause\r\n",
         "F:1:84: row wider than 79 columns: the 80th wraps on many terminals\n"
         "F:2:1: no pause: the page never waits for the caller\n"},
        {"renegade", "|14one\r\ntwo |99 |UH %UN\r\n|PA\r\n|CLx\r\n",
         "F:2:1: colour lost at the line end: Synchronet, reading pipe codes, goes back to light grey there; state the "
         "colour again at the start of the row\n"
         "F:2:5: |99 is no colour code (|00 to |31)\n"
         "F:2:9: the MCI code |UH is read here\n"
         "F:2:13: Renegade reads %UN as an MCI code\n"
         "F:4:4: text after the last pause\n"},
        {"mystic", "", "F:1:1: no pause: the page never waits for the caller\n"},
        {"pcboard", "@X1fone @x1F @USER@ @PAUSE@\r\n",
         "F:1:1: @X1f is no colour code: PCBoard reads @X and two upper-case hexadecimal digits\n"
         "F:1:9: @x1F is no colour code: PCBoard reads @X and two upper-case hexadecimal digits\n"
         "F:1:14: PCBoard reads @USER@ as a macro\n"
         "F:1:21: @PAUSE@ goes on by itself after 10 seconds: @WAIT@ waits for the caller\n"},
        {"enigma", "\x1b[0;1;37mx %UN 50%OFF\r\n\x1a%ZZ", "F:1:12: ENiGMA reads %UN in art as an MCI code\n"
                                                         "F:1:18: ENiGMA reads %OF in art as an MCI code\n"},
    };
    for (const Case& c : cases) {
        TempBoard board;
        board.write("F", c.bytes);
        Viewer viewer;
        ViewOutcome result = viewer.run({"--check", "--for", c.package, board.path("F")});
        EXPECT_EQ(result.exit_code, c.findings.empty() ? 0 : 1) << c.package << "\n" << result.out << result.err;
        std::string want;
        for (size_t at = 0, end; (end = c.findings.find('\n', at)) != std::string::npos; at = end + 1)
            want += board.path("") + c.findings.substr(at, end + 1 - at);
        EXPECT_EQ(result.out, want) << c.package;
    }
}

TEST(ViewerFormatsTest, CheckCountsRowsAsTheViewerDoes) {
    // Random files of text, codes, tabs, long lines, "@CLS@" and pauses: the
    // pages --check finds taller than 24 rows are the ones the viewer draws
    // with more than 24.
    const std::vector<std::string> owned = {"word ",  "@1F@",  "@N@@PAUSE@", "@CLS@", "\r\n", "\r\n\r\n\r\n\r\n\r\n",
                                            "\t",     "@SYSTEM.BBSNAME@",       "@ZZ@",  "@0",   std::string(79, 'w')};
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int round = 0; round < 100; ++round) {
        std::string bytes;
        for (int i = 0; i < 400; ++i) bytes += owned[next() % owned.size()];
        TempBoard board;
        board.write("F", bytes);
        DisplayScanner scanner;
        std::string error;
        ASSERT_TRUE(scanner.open(board.path("F"), error)) << error;
        scanner.set_board_name("Name");
        int tall = 0;
        ScanPoint start;
        for (uint64_t n = 0;; ++n) {
            PageSummary page = summarise_page(scanner, n, start);
            tall += page.rows > 24;
            if (page.last) break;
            start = page.next;
        }
        Viewer viewer;
        std::string out = viewer.run({"--board", "Name", "--check", board.path("F")}).out;
        int found = 0;
        for (size_t at = 0; (at = out.find("page taller", at)) != std::string::npos; ++at) ++found;
        EXPECT_EQ(found, tall) << "round " << round;
    }
}

TEST(ViewerFormatsTest, NewOptionsRefuseWhatDoesNotFit) {
    TempBoard board;
    board.write("N.BBS", "x\r\n");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--atom", "o", "N.BBS"}, "--atom needs --url"},
        {{"--url", "https://x/", "--text", "o", "N.BBS"}, "--url does not go with --text"},
        {{"--url", "news/page", "--atom", "o", "N.BBS"}, "--url needs an absolute address"},
        {{"--url", "https://x/\x01", "--atom", "o", "N.BBS"}, "--url must be UTF-8"},
        {{"--url", "https://x/\xFF", "--atom", "o", "N.BBS"}, "--url must be UTF-8"},
        {{"--pages", "0", "--url", "https://x/", "--atom", "o", "N.BBS"}, "--pages needs a number of 1 or more"},
        {{"--pages", "2", "--json", "o", "N.BBS"}, "--pages does not go with --json"},
        {{"--ice", "--text", "o", "N.BBS"}, "--ice does not go with --text"},
        {{"--font9", "--json", "o", "N.BBS"}, "--font9 does not go with --json"},
        {{"--text", "a", "--pipe", "b", "N.BBS"}, "give one export format"},
        {{"--check", "--json", "o", "N.BBS"}, "--check writes no export"},
    };
    for (const Case& c : cases) {
        Viewer viewer;
        ViewOutcome result = viewer.run(c.args);
        EXPECT_EQ(result.exit_code, 2) << c.says;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
}

}  // namespace
