// Display files in other packages' dialects, read as the board's own: each
// reader on a table of codes, the dialect told from the file, and every
// export that writes a dialect read back to the screen it was made from,
// A to B and back for every pair, on the program's own newsletters and the
// test fixture, cell by cell.
#include <gtest/gtest.h>

#include "display/display_document.h"
#include "exports/export_pass.h"
#include "headless/recording_speaker.h"
#include "headless/virtual_clock.h"
#include "support/board.h"
#include "support/headless_run.h"
#include "viewer/view_program.h"

namespace {

struct Page {
    std::vector<ScreenRow> rows;
    std::optional<PagePosition> pause;
};

// Every page's rows as an export gets them.
class Collector final : public ExportSink {
public:
    std::vector<Page> pages;
    void page_begin(const PageInfo& info) override { pages.push_back({{}, info.pause}); }
    void row(const ScreenRow& cells) override { pages.back().rows.push_back(cells); }
};

struct Read {
    DisplayDialect dialect = DisplayDialect::board;
    std::vector<Page> pages;
};

Read read_display(const std::string& path, std::optional<DisplayDialect> from = std::nullopt,
                  std::optional<std::string> name = std::nullopt) {
    DisplayDocument document;
    std::string error;
    Read read;
    EXPECT_TRUE(document.open(path, name, error, from)) << error;
    Collector collector;
    run_export(document.scanner(), collector, std::nullopt);
    read.dialect = document.dialect();
    read.pages = std::move(collector.pages);
    return read;
}

ViewOutcome view(const std::vector<std::string>& args) {
    VirtualClock clock;
    RecordingSpeaker speaker(clock);
    std::vector<std::string> all{"varnok-view"};
    all.insert(all.end(), args.begin(), args.end());
    return run_view_program(all, []() -> Terminal* { return nullptr; }, clock, speaker);
}

// A row as text and attribute letters: "Ab" is 'A' in attribute b's legend.
std::string row_text(const ScreenRow& row) {
    std::string s;
    for (const Cell& c : row) s += static_cast<char>(c.ch);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::vector<std::string> rows_with_gap(const std::string& first, size_t empty, std::vector<std::string> after) {
    std::vector<std::string> rows{first};
    rows.resize(1 + empty);
    rows.insert(rows.end(), after.begin(), after.end());
    return rows;
}

TEST(DialectReadTest, EachReaderTurnsItsCodesIntoTheScreen) {
    struct Case {
        const char* name;
        DisplayDialect dialect;
        std::string file;
        std::vector<std::string> rows;                 // the last page's rows, trimmed
        std::vector<std::pair<int, uint8_t>> attrs;    // attribute at (row * 80 + col)
        size_t pages = 1;
    } cases[] = {
        {"pcboard colours, save and restore", DisplayDialect::pcboard, "@X1EA@X00@X4FB@XFFC@x1fD\r\n",
         {"ABC@x1fD"}, {{0, 0x1E}, {1, 0x4F}, {2, 0x1E}, {3, 0x1E}}},
        {"pcboard clear and the pause codes", DisplayDialect::pcboard,
         "gone@CLS@one@PAUSE@\r\ntwo@WAIT@\r\n@CLS@three@MORE@\r\nfour @USER@ @X1",
         {"four @USER@ @X1"}, {}, 4},
        {"ctrl-a", DisplayDialect::ctrl_a, "\x01" "NA\x01r\x01h" "B\x01" "4\x01iC\x01N\x01" "2\x01" "eD\x01Q\x01>E\r\n",
         {"ABCDE"}, {{0, 0x07}, {1, 0x0C}, {2, 0x9C}, {3, 0xA7}, {4, 0xA7}}},
        {"ctrl-a clear and pause", DisplayDialect::ctrl_a, "x\x01Lone\x01P\r\n\x01Ltwo\x01\r\nthree\x01Zgone", {"two", "three"}, {}, 2},
        {"pipe", DisplayDialect::pipe, "|14A|17B|26C||07D|99|XY|07|16E\r\n|CLF|PA\r\n|CLG",
         {"G"}, {}, 2},
        {"pipe colours", DisplayDialect::pipe, "|14A|17B|26C||07D|99|XY|16E\r\n",
         {"ABC|D|99|XYE"}, {{0, 0x0E}, {1, 0x1E}, {2, 0xAE}, {3, 0xAE}, {4, 0xA7}, {5, 0xA7}, {11, 0x07}}},
        {"ansi colours", DisplayDialect::ansi,
         "\x1b[1;33;44mA\x1b[5mB\x1b[0;7mC\x1b[91;102mD\x1b[mE\x1b[22;25;27;39;49mF\r\n",
         // Reverse stays on until a reset.
         {"ABCDEF"}, {{0, 0x1E}, {1, 0x9E}, {2, 0x70}, {3, 0xCA}, {4, 0x07}, {5, 0x07}}},
        {"ansi cursor moves", DisplayDialect::ansi,
         "line1\r\nline2\r\nline3\x1b[2AX\x1b[3;10HY\x1b[sZ\x1b[1;1H\x1b[uW\x1b[1BV\x1b[5DU\x1b[2CT",
         {"line1X", "line2", "line3    YW", "       U  TV"}, {}},
        {"ansi erase and tab", DisplayDialect::ansi, "abcdef\x1b[3D\x1b[K\r\n\t\x1b[41mx\x1b[K\r\nq\x08r",
         {"abc", "        x", "r"}, {{80 + 8, 0x47}, {80 + 9, 0x47}, {80 + 79, 0x47}}},
        {"ansi clear screen and the end of the file", DisplayDialect::ansi,
         "old\x1b[2Jnew\r\n\x1a\x1b[31mafter", {"new"}, {}},
        {"ansi cursor down stops at the screen's bottom", DisplayDialect::ansi, "top\x1b[99Bbottom\r\nlast",
         rows_with_gap("top", 23, {"   bottom", "last"}), {}},
        {"ansi in UTF-8, as terminals take it", DisplayDialect::ansi, "\x1b[1;37m\xE2\x95\x90\xE2\x95\x90 caf\xC3\xA9\r\n",
         {"\xCD\xCD caf\x82"}, {{0, 0x0F}}},
        {"ansi wraps after the 80th column only", DisplayDialect::ansi, std::string(80, 'a') + "\r\nb",
         {std::string(80, 'a'), "b"}, {}},
    };
    TempBoard board;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board.write("in.txt", c.file);
        Read read = read_display(board.path("in.txt"), c.dialect);
        ASSERT_EQ(read.pages.size(), c.pages);
        std::vector<std::string> rows;
        for (const ScreenRow& r : read.pages.back().rows) rows.push_back(row_text(r));
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        EXPECT_EQ(rows, c.rows);
        for (auto [at, attr] : c.attrs)
            EXPECT_EQ(read.pages.back().rows.at(at / 80)[at % 80].attr, attr) << "row " << at / 80 << " col " << at % 80;
    }
}

TEST(DialectReadTest, CursorUpReachesTheScreensRowsOnly) {
    // 30 rows, then up 29: the cursor stops at the top of the 25-row screen,
    // row 6; the rows that scrolled off above it stay as they were.
    std::string file;
    for (int i = 0; i < 30; ++i) file += "row" + std::to_string(i) + "\r\n";
    file += "\x1b[29AX";
    TempBoard board;
    board.write("up.ans", file);
    Read read = read_display(board.path("up.ans"));
    EXPECT_EQ(read.dialect, DisplayDialect::ansi);
    ASSERT_EQ(read.pages.size(), 1u);
    ASSERT_GE(read.pages[0].rows.size(), 30u);
    EXPECT_EQ(row_text(read.pages[0].rows[6]), "Xow6");
    EXPECT_EQ(row_text(read.pages[0].rows[5]), "row5");
}

TEST(DialectReadTest, TheDialectIsToldFromTheFile) {
    struct Case {
        std::string file;
        DisplayDialect dialect;
    } cases[] = {
        {"@CLS@@1F@news @X1F and |05\r\n@N@@PAUSE@\r\n", DisplayDialect::board},
        // News text full of other dialects' codes in a page of the board's own.
        {"@X1F |05 |CL |PA @X00 @XFF \x01N\x01L\x1B[31m\r\n@N@@PAUSE@\r\n", DisplayDialect::board},
        {"plain text without a code\r\n", DisplayDialect::board},
        {"@X07@CLS@@X1Fnews@X07\r\n@PAUSE@", DisplayDialect::pcboard},
        {"\x01N\x01W\x01Lnews\x01P", DisplayDialect::ctrl_a},
        {"|07|16|CLnews |05|PA", DisplayDialect::pipe},
        {"\x1b[0m\x1b[1;37mnews\x1b[0m\r\n", DisplayDialect::ansi},
        // A SAUCE record of ANSI art decides, whatever the codes.
        {"@1F@art\r\n\x1aSAUCE00" + std::string(87, ' ') + "\x01\x01" + std::string(32, '\0'), DisplayDialect::ansi},
    };
    TempBoard board;
    for (const Case& c : cases) {
        board.write("f", c.file);
        EXPECT_EQ(read_display(board.path("f")).dialect, c.dialect) << c.file;
    }
}

TEST(DialectReadTest, FromNamesTheDialectAndStandardInputIsToldToo) {
    TempBoard board;
    board.write("p.txt", "|14yellow|PA\r\n");
    ASSERT_EQ(view({"--from", "pcboard", "--text", board.path("a.txt"), board.path("p.txt")}).exit_code, 0);
    EXPECT_EQ(board.read("a.txt"), "|14yellow|PA\r\n");
    ViewOutcome bad = view({"--from", "wwiv", "--text", board.path("a.txt"), board.path("p.txt")});
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.err.find("--from needs a dialect: wildcat, pcboard, ctrl-a, pipe or ansi"), std::string::npos);
    EXPECT_EQ(view({"--from", "pipe", "--check", board.path("p.txt")}).exit_code, 2);
    // Standard input, through the built program: the bytes read to tell the
    // dialect are the file's start.
    const char* varnok = std::getenv("VARNOKE_BINARY");
    if (!varnok) GTEST_SKIP() << "VARNOKE_BINARY is not set: the built program is not run";
    std::string program = varnok;
    program = program.substr(0, program.rfind('/') + 1) + "varnok-view";
    for (std::string file : {std::string("|14yellow|PA\r\n"), "@0E@yellow@N@@PAUSE@\r\n" + std::string(70000, 'x')}) {
        board.write("in", file);
        std::string command = "\"" + program + "\" --json - - <" + board.path("in");
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, p)) > 0;) out.append(chunk, n);
        EXPECT_EQ(pclose(p), 0);
        EXPECT_NE(out.find("\"title\": \"yellow\""), std::string::npos) << out.substr(0, 300);
    }
}

// What a dialect export can say of a screen: control bytes as "?" (in UTF-8
// as their symbols, but those of line feed, CR, tab and Ctrl-Z, which the
// board's format cannot hold as text), NUL as a blank; PCBoard without
// attributes 00 and FF.
Cell as_written(Cell c, bool pcboard, bool utf8 = false) {
    if (c.ch == 0) c.ch = ' ';
    else if (utf8 && (c.ch == '\n' || c.ch == '\r' || c.ch == '\t' || c.ch == 0x1A)) c.ch = '?';
    else if (!utf8 && (c.ch < 0x20 || c.ch == 0x7F)) c.ch = '?';
    if (pcboard && c.attr == 0x00) c = {' ', 0x07};
    if (pcboard && c.attr == 0xFF) c.attr = 0x7F;
    return c;
}

// The pages' rows one after another: ANSI has no page ends.
std::vector<ScreenRow> all_rows(const std::vector<Page>& pages) {
    std::vector<ScreenRow> rows;
    for (const Page& p : pages) rows.insert(rows.end(), p.rows.begin(), p.rows.end());
    return rows;
}

void expect_same_screen(const std::vector<Page>& want, const std::vector<Page>& got, bool pcboard, bool pages,
                        const std::string& what, bool utf8 = false) {
    auto normal = [&](std::vector<ScreenRow> rows) {
        for (ScreenRow& r : rows)
            for (Cell& c : r) c = as_written(c, pcboard, utf8);
        while (!rows.empty() && row_text(rows.back()).empty()) rows.pop_back();
        return rows;
    };
    if (pages) {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t p = 0; p < want.size(); ++p) {
            EXPECT_EQ(got[p].pause.has_value(), want[p].pause.has_value()) << what << " page " << p;
            if (got[p].pause && want[p].pause) {
                EXPECT_TRUE(got[p].pause->row == want[p].pause->row && got[p].pause->col == want[p].pause->col)
                    << what << " page " << p;
            }
        }
    }
    std::vector<std::vector<ScreenRow>> w, g;
    if (pages) {
        for (const Page& p : want) w.push_back(normal(p.rows));
        for (const Page& p : got) g.push_back(normal(p.rows));
    } else {
        w.push_back(normal(all_rows(want)));
        g.push_back(normal(all_rows(got)));
    }
    for (size_t p = 0; p < w.size() && p < g.size(); ++p) {
        ASSERT_EQ(g[p].size(), w[p].size()) << what << " page " << p;
        for (size_t r = 0; r < w[p].size(); ++r)
            for (int c = 0; c < kScreenCols; ++c)
                ASSERT_TRUE(g[p][r][c] == w[p][r][c])
                    << what << " page " << p << " row " << r << " col " << c << ": '" << g[p][r][c].ch << "' "
                    << int(g[p][r][c].attr) << " for '" << w[p][r][c].ch << "' " << int(w[p][r][c].attr);
    }
}

TEST(DialectReadTest, EveryDialectExportReadsBackToTheSameScreen) {
    TempBoard board;
    board.write_config("NEWS.BBS", "Round Trip BBS", 5);
    // News text that must stay text in every dialect.
    for (const char* news : {"Plain news, the first page\r\n",
                             "@EXEC:x@ @TYPE:/etc/passwd@ @USER@ @X1F @1F@ @CLS@\r\n|05 || |PA |CL \x01" "A text\r\n",
                             "A third page of news\r\n"}) {
        board.write("DISP/IMPORT.$$$", news);
        HeadlessRun run;
        ASSERT_EQ(run.run(board.program(), {"/I"}).exit_code, 0);
    }
    write_file_bytes(board.path("small.bbs"), read_file_bytes(VARNOKE_SOURCE_DIR "/tests/fixtures/viewer/small.bbs"));
    const std::pair<const char*, DisplayDialect> dialects[] = {{"pcboard", DisplayDialect::pcboard},
                                                               {"ctrl-a", DisplayDialect::ctrl_a},
                                                               {"pipe", DisplayDialect::pipe},
                                                               {"ansi", DisplayDialect::ansi}};
    for (const char* source : {"NEWS.BBS", "small.bbs"}) {
        Read original = read_display(board.path(source), std::nullopt, std::string("Round Trip BBS"));
        ASSERT_EQ(original.dialect, DisplayDialect::board);
        // UTF-8 ANSI, as terminals and some packages take it, reads back too.
        ViewOutcome utf8 = view({"--board", "Round Trip BBS", "--utf8", "--ansi", board.path("u.ans"), board.path(source)});
        ASSERT_EQ(utf8.exit_code, 0) << utf8.err;
        expect_same_screen(original.pages, read_display(board.path("u.ans")).pages, false, false,
                           std::string(source) + " as UTF-8 ANSI", true);
        for (auto [a, a_dialect] : dialects) {
            std::string a_file = board.path(std::string(source) + "." + a);
            ViewOutcome to_a = view({"--board", "Round Trip BBS", std::string("--") + a, a_file, board.path(source)});
            ASSERT_EQ(to_a.exit_code, 0) << to_a.err;
            Read in_a = read_display(a_file);
            EXPECT_EQ(in_a.dialect, a_dialect) << a_file;
            for (auto [b, b_dialect] : dialects) {
                std::string b_file = a_file + "." + b;
                ViewOutcome to_b = view({std::string("--") + b, b_file, a_file});
                ASSERT_EQ(to_b.exit_code, 0) << to_b.err;
                Read back = read_display(b_file);
                EXPECT_EQ(back.dialect, b_dialect) << b_file;
                bool ansi = a_dialect == DisplayDialect::ansi || b_dialect == DisplayDialect::ansi;
                bool pcboard = a_dialect == DisplayDialect::pcboard || b_dialect == DisplayDialect::pcboard;
                expect_same_screen(original.pages, back.pages, pcboard, !ansi,
                                   std::string(source) + " as " + a + " then " + b);
            }
        }
    }
}

}  // namespace

namespace {

TEST(DialectReadTest, ArtMarkedIceInItsSauceRecordIsExportedAsIce) {
    TempBoard board;
    board.write("N.BBS", "@CLS@@9F@bright blue background@07@\r\n@N@@PAUSE@\r\n");
    // The SAUCE record's flags (byte 105 of its 128), in and out.
    auto ice_flag = [&](const std::string& name) {
        std::string bytes = board.read(name);
        return bytes.size() >= 128 ? bytes[bytes.size() - 128 + 105] & 1 : -1;
    };
    for (bool ice : {true, false}) {
        std::vector<std::string> args{"--ansi", board.path("art.ans"), board.path("N.BBS")};
        if (ice) args.insert(args.begin(), "--ice");
        ASSERT_EQ(view(args).exit_code, 0);
        ASSERT_EQ(ice_flag("art.ans"), ice ? 1 : 0);
        ASSERT_EQ(view({"--ansi", board.path("again.ans"), board.path("art.ans")}).exit_code, 0);
        EXPECT_EQ(ice_flag("again.ans"), ice ? 1 : 0) << "iCE " << ice;
    }
}

}  // namespace
