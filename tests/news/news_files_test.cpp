// The files an import run writes, byte for byte: the page header of each
// colour scheme, the body lines, the footer and the web page.
#include <gtest/gtest.h>
#include <unistd.h>

#include "dosfs/trusted_path.h"
#include "kit/cp437.h"
#include "news/colour_scheme.h"
#include "app/date_stamp.h"
#include "support/board.h"
#include "support/headless_run.h"

namespace {

// What the operator's board shows, written as it looks (UTF-8) and turned
// into CP437 bytes and CR LF line ends, as the file holds them.
std::string dos(const std::string& utf8_text) {
    std::string bytes = cp437(utf8_text), out;
    for (char c : bytes) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

const char* const kPresents[3] = {
    "@0B@       @SYSTEM.BBSNAME@ Presents..... \n",
    "@0F@       @SYSTEM.BBSNAME@ Presents..... \n",
    "@0C@       @SYSTEM.BBSNAME@ Presents..... \n",
};
const char* const kTitle[3][2] = {
    {"@07@ █@78@ @07@██@71@  ─══ Varnoke! for Wildcat 5! ══─  @78@by Brellowquintz @71@       ", "   @77@█@07@\n"},
    {"@07@ █@78@ @07@██@71@  ─══ Varnoke! for Wildcat 5! ══─ @78@by Brellowquintz @71@      ", "     @77@█@07@\n"},
    {"@07@ █@78@ @07@██@74@  ─══ Varnoke! for Wildcat 5! ══─  @78@by Brellowquintz @74@     ", "     @77@█@07@\n"},
};
const char* const kBanner[3] = {
    "@07@ █@78@ @76@╓─╖ ╥ ╥──╖ ╥ ╥ ╥ ╓──╖ ╥─   ╥──╖ ╓─╥─╖ ╓─╥─╖ ╥──╖ ╥──╖                      @77@█@07@\n"
    "@07@ █@78@ @76@║ ║ ║ ╟─   ║ ║ ║ ╙──╖ ║    ╟─     ║     ║   ╟─   ╟─╥╜  ──═══════════════   @77@█@07@\n"
    "@07@ █@78@ @76@╨ ╙─╜ ╨──╜ ╙─╨─╜ ╙──╜ ╨──╜ ╨──╜   ╨     ╨   ╨──╜ ╨ ╨─                      @77@█@07@\n",
    "@07@ █@78@ @74@╓──┐ ╥──┐ ╥ ╥ ┬  ╓─┐ ╥    ╥──┐ ╓─╥─┐ ╓─╥─┐ ╥──┐ ╥──┐                       @77@█@07@\n"
    "@07@ █@78@ @74@║  │ ╟─   ║ ║ │  ╙─┐ ║    ╟─     ║     ║   ╟─   ╟─┬┘   ──═══════════════   @77@█@07@\n"
    "@07@ █@78@ @74@╨  ┴ ╨──┘ ╙─╨─┘ ╙──┘ ╨──┘ ╨──┘   ╨     ╨   ╨──┘ ╨ ┴                        @77@█@07@\n",
    "@07@ █@78@ @71@┌┬─┐ ┐┌┬──┐┌┐ ┐ ┐┌┬──┐┌┐   ┌┬──┐┌─┬┬─┐┌─┬┬─┐┌┬──┐┌┬──┐                     @77@█@07@\n"
    "@07@ █@78@ @71@├┤ │ │├┼─  ├┤ │ │└┴─┬┐├┤   ├┼─    ├┤    ├┤  ├┼─  ├┼─┬┘ ═══════════════──   @77@█@07@\n"
    "@07@ █@78@ @71@└┘ └─┘└┴──┘└┴─┴─┘└──┴┘└┴──┘└┴──┘  └┘    └┘  └┴──┘└┘ └                      @77@█@07@\n",
};
const char* const kTop =
    "@07@ █@78@┌──────────────────────────────────────────────────────────────────────────@7F@┐@77@█@07@\n";
const char* const kFooter =
    "@07@ █@78@└@7F@──────────────────────────────────────────────────────────────────────────┘@77@█@07@\n"
    "@N@@PAUSE@ \n";

std::string header(int scheme, const std::string& date) {
    return dos(std::string("@CLS@ \n") + kPresents[scheme] + kTitle[scheme][0]) + date +
           dos(std::string(kTitle[scheme][1]) + kBanner[scheme] + kTop);
}

std::string body_line(const std::string& text72) {
    return dos("@07@ █@78@│@70@ ") + text72 + dos(" @7F@│@77@█@07@\n");
}

std::string page(int scheme, const std::string& date, const std::vector<std::string>& texts) {
    std::string out = header(scheme, date);
    for (const auto& t : texts) out += body_line(t);
    return out + dos(kFooter);
}

std::string pad72(std::string s) {
    s.resize(72, ' ');
    return s;
}

// The columns a display line fills on the caller's screen: the colour codes
// take none.
size_t screen_columns(std::string line) {
    for (size_t at; (at = line.find('@')) != std::string::npos;) {
        size_t close = line.find('@', at + 1);
        line.erase(at, close - at + 1);
    }
    return line.size();
}

class ImportRunTest : public ::testing::Test {
protected:
    RunOutcome import(const std::string& import_bytes) {
        board.write("DISP/IMPORT.$$$", import_bytes);
        HeadlessRun run;
        RunOutcome out = run.run(board.program(), {"/I"});
        date = make_date_stamp();
        return out;
    }
    TempBoard board;
    std::string date;
};

TEST_F(ImportRunTest, EachSchemeWritesItsHeaderThenTheBodyAndTheFooter) {
    board.write_config("NEWS.BBS", "Board", 5);
    // The line that the probe reads picks the scheme of the new page.
    const std::string second_lines[3] = {"plain\r\n", "@0B@ cyan\r\n", "@0F@ white\r\n"};
    for (int scheme = 0; scheme < 3; ++scheme) {
        std::string old = "@CLS@ \r\n" + second_lines[scheme] + "@N@@PAUSE@ \r\n";
        board.write("NEWS.BBS", old);
        ASSERT_EQ(import("Hello\r\n").exit_code, 0);
        EXPECT_EQ(board.read("NEWS.BBS"), page(scheme, date, {pad72("Hello")}) + old) << "scheme " << scheme;
    }
}

TEST_F(ImportRunTest, EveryFramedLineFillsSeventyNineColumns) {
    board.write_config("NEWS.BBS", "Board", 5);
    for (int scheme = 0; scheme < 3; ++scheme) {
        std::string h = header(scheme, date.empty() ? "Jan  5 1996" : date);
        size_t from = h.find("\r\n") + 2;
        from = h.find("\r\n", from) + 2;   // after the presents line
        for (size_t end; (end = h.find("\r\n", from)) != std::string::npos; from = end + 2)
            EXPECT_EQ(screen_columns(h.substr(from, end - from)), 79u) << "scheme " << scheme;
    }
    EXPECT_EQ(screen_columns(body_line(pad72("")).substr(0, body_line(pad72("")).size() - 2)), 79u);
}

TEST_F(ImportRunTest, BodyLinesHoldSeventyTwoColumnsAndWiderLinesGoOn) {
    board.write_config("NEWS.BBS", "Board", 0);
    auto chars = [](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
        return s;
    };
    struct Case {
        size_t length;
        std::vector<std::string> texts;
    } cases[] = {
        {1, {pad72("a")}},
        {71, {chars(71) + " "}},
        {72, {chars(72)}},
        // A wider line goes on in the next body line, every character kept.
        {73, {chars(72), pad72(chars(73).substr(72))}},
        {80, {chars(72), pad72(chars(80).substr(72))}},
        {100, {chars(72), pad72(chars(100).substr(72))}},
        {160, {chars(72), chars(144).substr(72), pad72(chars(160).substr(144))}},
    };
    for (const Case& c : cases) {
        board.remove("NEWS.BBS");   // each run a first page in scheme 0
        ASSERT_EQ(import(chars(c.length) + "\r\n").exit_code, 0);
        EXPECT_EQ(board.read("NEWS.BBS"), page(0, date, c.texts)) << c.length << " characters";
    }
}

TEST_F(ImportRunTest, NewsTextIsDataNeverAFormat) {
    board.write_config("NEWS.BBS", "Board", 0);
    std::string odd = "100% %s %n %d \x01\xB0\xFF";
    ASSERT_EQ(import(odd + "\r\nlone\rCR\r\nlast without end").exit_code, 0);
    // A control byte reaches callers as "?".
    EXPECT_EQ(board.read("NEWS.BBS"),
              page(0, date, {pad72("100% %s %n %d ?\xB0\xFF"), pad72("loneCR"), pad72("last without end")}));
    std::string web = board.read("HTTP/NEWSLTR.HTM");
    // CP437 bytes outside ASCII reach the page as the characters they show.
    std::string odd_on_page = "100% %s %n %d ?&#9617;&#160;";
    EXPECT_NE(web.find("\r\n " + odd_on_page + "\r\n loneCR\r\n last without end\r\n</STRONG>"), std::string::npos);
}

TEST_F(ImportRunTest, CtrlZEndsTheNewsAndNulEndsAPiecesTextAndBothAreSaid) {
    board.write_config("NEWS.BBS", "Board", 0);
    RunOutcome out = import(std::string("ab\0cd\r\nnext\r\n\x1A" "after\r\n", 21));
    ASSERT_EQ(out.exit_code, 0);
    EXPECT_EQ(board.read("NEWS.BBS"), page(0, date, {pad72("ab"), pad72("next")}));
    EXPECT_NE(board.read("HTTP/NEWSLTR.HTM").find("\r\n ab\r\n next\r\n\r\n</STRONG>"), std::string::npos);
    EXPECT_EQ(out.diagnostic,
              "varnok: 1 line of DISP/IMPORT.$$$ held a NUL byte, which ends the text of its line: the rest not "
              "published (the first line 1)\n"
              "varnok: a Ctrl-Z at byte 13 of DISP/IMPORT.$$$ ends its news, as in a DOS file: the 7 bytes after it "
              "are not published\n");
    // A DOS program's end mark with nothing after it is no news lost.
    out = import("news\r\n\x1A");
    ASSERT_EQ(out.exit_code, 0);
    EXPECT_EQ(out.diagnostic, "");
}

TEST_F(ImportRunTest, ALineOfTenThousandCharactersFillsBodyLinesWhole) {
    board.write_config("NEWS.BBS", "Board", 0);
    std::string line(10000, 'x');
    ASSERT_EQ(import(line + "\r\n").exit_code, 0);
    std::vector<std::string> texts(10000 / 72, std::string(72, 'x'));
    texts.push_back(pad72(std::string(10000 % 72, 'x')));
    EXPECT_EQ(board.read("NEWS.BBS"), page(0, date, texts));
}

// The web page: head, start template or default body tag, headings, the
// news, end template or default end block, credit, foot.
std::string web_page(const std::string& start, const std::string& news, const std::string& end,
                     const std::string& date) {
    return dos("<HTML>\n<HEAD>\n<TITLE> Newsletter by Varnoke! </TITLE>\n</HEAD>\n") + start +
           dos("\n<center> \n<h1>My Board <I>Newsletter</I></h1>\n<br>\n<h3>Last updated on ") + date +
           dos(" </h3>\n</center>\n<hr>\n<PRE>\n<STRONG>\n\n") + news + dos("\n</STRONG>\n</pre>\n\n\n<hr>\n") +
           end + dos("<p>\n<br>\n<center>\n<hr>\n<h3>Newsletter made with Varnoke!</h3>\n</center>\n") +
           dos("<hr>\n<center>\n\n</BODY>\n</HTML>\n");
}

const std::string kDefaultStart = dos("\n<body> \n");
const std::string kDefaultEnd = dos(
    "<center>\n<H2>Back to the <a href=default.htm>Home Page</a></H2>\n\n"
    "<p><img src=wcpower.gif  alt=[Wildcat! Power] border=2 height=60 width=200 >&reg;</p>\n\n</center>\n");

TEST_F(ImportRunTest, WebPageWithoutWithAndWithEmptyTemplates) {
    board.write_config("NEWS.BBS", "My Board", 0);
    std::string news = "<b>Bold</b> & \"q\" " + std::string(86, 'w') + "\r\n";
    // News is text on the page: its markup shows as written.
    std::string on_page =
        dos(" &lt;b&gt;Bold&lt;/b&gt; &amp; &quot;q&quot; " + std::string(62, 'w') + " " + std::string(24, 'w') + "\n");

    ASSERT_EQ(import(news).exit_code, 0);
    EXPECT_EQ(board.read("HTTP/NEWSLTR.HTM"), web_page(kDefaultStart, on_page, kDefaultEnd, date));

    std::string long_line(200, 's');
    board.write("VKSTART.HTM", "<body bgcolor=black>\n" + long_line + "\r\nlone\rcr\x1Ahidden");
    board.write("VKEND.HTM", "<p>end</p>\r\n");
    ASSERT_EQ(import(news).exit_code, 0);
    EXPECT_EQ(board.read("HTTP/NEWSLTR.HTM"),
              web_page(dos("<body bgcolor=black>\n" + long_line + "\nlonecr"), on_page, dos("<p>end</p>\n"), date));

    board.write("VKSTART.HTM", "");
    board.write("VKEND.HTM", "");
    ASSERT_EQ(import("x\r\n").exit_code, 0);
    EXPECT_EQ(board.read("HTTP/NEWSLTR.HTM"), web_page("", dos(" x\n"), "", date));
}

TEST_F(ImportRunTest, WebPageKeepsTheNewsMarkupOnlyWhenTheSysopAsksForIt) {
    board.write_config("NEWS.BBS", "Bits & <Bytes>", 0);
    const std::string news = "<b>Bold</b> & \"q\"\r\n";
    struct Case {
        const char* setting;   // VARNOKE_WEB_HTML, or null for unset
        int exit_code;
        const char* news_on_page;   // null: the page is not written
    };
    const Case cases[] = {
        {nullptr, 0, " &lt;b&gt;Bold&lt;/b&gt; &amp; &quot;q&quot;\r\n"},
        {"", 0, " &lt;b&gt;Bold&lt;/b&gt; &amp; &quot;q&quot;\r\n"},
        {"escaped", 0, " &lt;b&gt;Bold&lt;/b&gt; &amp; &quot;q&quot;\r\n"},
        {"raw", 0, " <b>Bold</b> & \"q\"\r\n"},
        {"RAW", 1, nullptr},
        {"html", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        board.remove("HTTP/NEWSLTR.HTM");
        if (c.setting) setenv("VARNOKE_WEB_HTML", c.setting, 1);
        RunOutcome out = import(news);
        unsetenv("VARNOKE_WEB_HTML");
        ASSERT_EQ(out.exit_code, c.exit_code) << out.diagnostic;
        if (!c.news_on_page) {
            EXPECT_NE(out.diagnostic.find("VARNOKE_WEB_HTML is \""), std::string::npos) << out.diagnostic;
            EXPECT_FALSE(board.exists("HTTP/NEWSLTR.HTM"));
            EXPECT_EQ(board.read("DISP/IMPORT.$$$"), news);
            continue;
        }
        const std::string page = board.read("HTTP/NEWSLTR.HTM");
        EXPECT_NE(page.find(std::string("<STRONG>\r\n\r\n") + c.news_on_page + "\r\n</STRONG>"), std::string::npos)
            << page;
        // The board name is a name, whatever the setting.
        EXPECT_NE(page.find("<h1>Bits &amp; &lt;Bytes&gt; <I>Newsletter</I></h1>"), std::string::npos) << page;
    }
}

TEST_F(ImportRunTest, Utf8NewsReachesTheNewsletterAsCp437AndThePageAsCharacters) {
    board.write_config("NEWS.BBS", "Board", 0);
    // "Café — naïve ½ price", "€5 for “ő”", "─░ß£", a line with no change.
    std::string news =
        "Caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve \xC2\xBD price\n"
        "\xE2\x82\xAC" "5 for \xE2\x80\x9C\xC5\x91\xE2\x80\x9D\n"
        "\xE2\x94\x80\xE2\x96\x91\xC3\x9F\xC2\xA3\n"
        "plain\n";
    RunOutcome out = import(news);
    ASSERT_EQ(out.exit_code, 0);
    EXPECT_EQ(board.read("NEWS.BBS"), page(0, date, {pad72("Caf\x82 -- na\x8Bve \xAB price"), pad72("EUR5 for \"o\""),
                                                     pad72("\xC4\xB0\xE1\x9C"), pad72("plain")}));
    EXPECT_NE(board.read("HTTP/NEWSLTR.HTM")
                  .find("\r\n Caf&#233; -- na&#239;ve &#189; price\r\n EUR5 for &quot;o&quot;\r\n &#9472;&#9617;&#223;&#163;\r\n"
                        " plain\r\n\r\n</STRONG>"),
              std::string::npos);
    // One line on standard error says what had no CP437 form, and where.
    EXPECT_EQ(out.diagnostic,
              "varnok: 5 characters of DISP/IMPORT.$$$ not in CP437 written as plain forms or \"?\": "
              "2 lines, the first line 1\n");
}

TEST_F(ImportRunTest, TabsAndColourCodesKeepTheRightBorderInItsColumn) {
    board.write_config("NEWS.BBS", "Board", 0);
    const std::string words = "@0E@Wide news " + std::string(60, 'w') + " and@07@ more words";
    ASSERT_EQ(import("Name:\tValue\r\n" + words + "\r\n").exit_code, 0);
    const std::string first = pad72("Name:   Value");
    // Broken at the last blank within 72 columns; the colour goes on.
    const std::string second = "@0E@" + pad72("Wide news " + std::string(60, 'w'));
    const std::string third = "@0E@and@07@ more words" + std::string(72 - 14, ' ');
    EXPECT_EQ(board.read("NEWS.BBS"), page(0, date, {first, second, third}));
    for (const std::string& text : {first, second, third}) {
        std::string line = body_line(text);
        EXPECT_EQ(screen_columns(line.substr(0, line.size() - 2)), 79u) << text;
    }
    // The web page gets the line whole, in its pieces of 80 characters as
    // it always has.
    EXPECT_NE(board.read("HTTP/NEWSLTR.HTM")
                  .find("\r\n Name:\tValue\r\n " + words.substr(0, 80) + " " + words.substr(80) + "\r\n"),
              std::string::npos);
}

TEST_F(ImportRunTest, AnImportFileInAnotherCaseIsClaimedPublishedAndGone) {
    board.write_config("NEWS.BBS", "Board", 0);
    board.write("DISP/import.$$$", "lower case news\r\n");
    HeadlessRun run;
    ASSERT_EQ(run.run(board.program(), {"/I"}).exit_code, 0);
    EXPECT_EQ(board.read("NEWS.BBS"), page(0, make_date_stamp(), {pad72("lower case news")}));
    EXPECT_FALSE(board.exists("DISP/import.$$$"));
    EXPECT_FALSE(board.exists("DISP/IMPORT." + std::to_string(getpid())));
}

TEST_F(ImportRunTest, Cp437ArtThatHappensToBeValidUtf8StaysAsItIs) {
    board.write_config("NEWS.BBS", "Board", 0);
    // Blocks and shades: DB B2 and DB B0 are valid UTF-8 pairs, but the
    // characters they would be have no CP437 form, so the file is CP437.
    std::string art = "\xDB\xB2\xDB\xB0 \x82t\x82\r\n";
    RunOutcome out = import(art);
    ASSERT_EQ(out.exit_code, 0);
    EXPECT_EQ(board.read("NEWS.BBS"), page(0, date, {pad72("\xDB\xB2\xDB\xB0 \x82t\x82")}));
    EXPECT_EQ(out.diagnostic, "");
}

TEST_F(ImportRunTest, AnImportFileWithoutTextIsNotPublishedAndGoes) {
    board.write_config("NEWS.BBS", "Board", 5);
    const std::string old = "@CLS@ \r\nold page\r\n@N@@PAUSE@ \r\n";
    for (const std::string& nothing : {std::string(), std::string("\r\n\r\n"), std::string("  \t \n \r\n")}) {
        board.write("NEWS.BBS", old);
        board.remove("HTTP/NEWSLTR.HTM");
        RunOutcome out = import(nothing);
        EXPECT_EQ(out.exit_code, 7);
        EXPECT_EQ(out.message, "\nProblem with import File!!!! \n");
        EXPECT_EQ(out.diagnostic, "varnok: import file " + board.path("DISP/IMPORT.$$$") +
                                      " was empty (no text, blank lines at most): nothing published, the file removed\n");
        EXPECT_FALSE(board.exists("DISP/IMPORT.$$$"));
        EXPECT_FALSE(board.exists("HTTP/NEWSLTR.HTM"));
        EXPECT_EQ(board.read("NEWS.BBS"), old);
    }
}

TEST(ProbeColourScheme, TheSecondLineOrTheOnlyOneTellsTheScheme) {
    TempBoard board;
    struct Case {
        std::string bytes;
        int scheme;
    } cases[] = {
        {"", 0},
        {"@CLS@\r\nno code\r\n", 0},
        {"@CLS@\r\n@0B@ x\r\n", 1},
        {"@CLS@\r\n@0F@ x\r\n", 2},
        {"@CLS@\r\n@0F@ @0B@\r\n", 2},              // @0F@ wins when both are there
        {"@CLS@\r\nx\r\n@0F@ third\r\n", 0},        // only the second line counts
        {"@0B@ only line", 1},
        {std::string(131, 'x') + "@0F@\r\n@0B@\r\n", 2},   // a long first line: its second piece
        {"@CLS@\r\n@0\x1A" "B@\r\n", 0},
    };
    const auto scheme_of = [&](const char* name) {
        TrustedTarget newsletter;
        resolve_trusted(board.path(name), trust_with_owner_of(board.path("")), newsletter);
        return probe_colour_scheme(newsletter);
    };
    for (const Case& c : cases) {
        board.write("NEWS.BBS", c.bytes);
        EXPECT_EQ(scheme_of("NEWS.BBS"), c.scheme) << c.bytes;
    }
    EXPECT_EQ(scheme_of("MISSING.BBS"), 0);
}

}  // namespace
