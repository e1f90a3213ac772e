// The scanner's ways through a file agree: skipping a page (as End does,
// looking only at what ends a page) finds the same page ends and the same
// attribute at each as scanning it row by row, and a scan that draws
// nothing sees the same rows start where a scan that draws them does; on tricky fragments and on random files larger than
// the read buffer, so that codes fall across the buffer's edges.
#include <gtest/gtest.h>

#include <random>

#include "support/board.h"
#include "display/display_scanner.h"

namespace {

struct PageEndSeen {
    PageEnd end;
    ScanPoint next;
    bool operator==(const PageEndSeen&) const = default;
};

class Drawing final : public PageSink {};

std::vector<PageEndSeen> page_ends(const std::string& path, bool skip, std::optional<std::string> name) {
    DisplayScanner scanner;
    std::string error;
    EXPECT_TRUE(scanner.open(path, error)) << error;
    scanner.set_board_name(std::move(name));
    std::vector<PageEndSeen> seen;
    ScanPoint start;
    Drawing sink;
    for (;;) {
        ScanPoint next;
        PageEnd end = skip ? scanner.skip_page(start, next) : scanner.scan_page(start, 0, sink, next);
        seen.push_back({end, next});
        if (end != PageEnd::pause || scanner.at_file_end(next)) return seen;
        start = next;
    }
}

const char* const kFragments[] = {
    "@0F@", "@1e@", "@N@@PAUSE@", "@CLS@", "\r\n", "\n", "\r", "@", "@@", "x", "text ", "@SYSTEM.BBSNAME@",
    "@0\rF@", "@N@@PAU\rSE@", "@C\r\rLS@", "@0F", "@ZZ@", "\t", "@SYSTEM.BBSNAME@0F@", "@1F@CLS@", "\xDB\xB1",
    "                                        ",
};

TEST(DisplayScannerTest, SkippingAPageFindsTheSameEndsAsScanningIt) {
    TempBoard board;
    std::vector<std::string> files = {
        "@N@@PAUSE@\r\nA\r\n@N@@PAUSE@",
        "@0F@@N@@PAUSE@\r\nnot a pause: the colour took the @\r\n",
        "@N@@PAUSE@ @CLS@\r\nthe clear screen undid the pause\r\n@N@@PAUSE@\r\n",
        "@SYSTEM.BBSNAME@N@@PAUSE@\r\nx",
        "a\x1A@N@@PAUSE@\r\nafter the end",
        "",
    };
    std::mt19937 random(19);
    for (int f = 0; f < 6; ++f) {
        std::string bytes;
        // Past 256 KiB, so that codes straddle the buffer's refills.
        while (bytes.size() < (f < 3 ? 3000u : 600000u))
            bytes += kFragments[random() % (sizeof kFragments / sizeof *kFragments)];
        if (f == 5) bytes += "\x1A" "tail";
        files.push_back(bytes);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        board.write("F.BBS", files[i]);
        for (auto name : {std::optional<std::string>{}, std::optional<std::string>{"The Board"}}) {
            auto scanned = page_ends(board.path("F.BBS"), false, name);
            auto skipped = page_ends(board.path("F.BBS"), true, name);
            ASSERT_EQ(scanned.size(), skipped.size()) << "file " << i;
            for (size_t p = 0; p < scanned.size(); ++p) {
                EXPECT_EQ(scanned[p].end, skipped[p].end) << "file " << i << " page " << p;
                EXPECT_EQ(scanned[p].next, skipped[p].next) << "file " << i << " page " << p;
            }
        }
    }
}

// Everything a scan tells its sink, in order; with `stop_at`, the scan is
// stopped when that row would start.
class Recording final : public PageSink {
public:
    Recording(bool draws, uint64_t stop_at) : draws_(draws), stop_at_(stop_at) {}
    bool draws() const override { return draws_; }
    void row_done(uint64_t row, const ScreenRow&) override { seen += "done " + std::to_string(row) + "\n"; }
    void cleared(const ScanPoint& after) override { seen += "cleared " + point(after); }
    void paused(uint64_t row, int col) override {
        seen += "paused " + std::to_string(row) + " " + std::to_string(col) + "\n";
    }
    bool row_started(uint64_t row, const ScanPoint& at) override {
        seen += "started " + std::to_string(row) + " " + point(at);
        return row < stop_at_;
    }
    static std::string point(const ScanPoint& p) {
        return std::to_string(p.offset) + " " + std::to_string(p.attr) + " " + std::to_string(p.name_shown) + "\n";
    }
    std::string seen;

private:
    bool draws_;
    uint64_t stop_at_;
};

std::string scan_told(const std::string& path, bool draws, uint64_t stop_at, std::optional<std::string> name) {
    DisplayScanner scanner;
    std::string error;
    EXPECT_TRUE(scanner.open(path, error)) << error;
    scanner.set_board_name(std::move(name));
    std::string told;
    ScanPoint start;
    for (int page = 0;; ++page) {
        Recording sink(draws, stop_at);
        ScanPoint next;
        PageEnd end = scanner.scan_page(start, 0, sink, next);
        told += sink.seen + "end " + std::to_string(static_cast<int>(end)) + " " + Recording::point(next);
        if (end != PageEnd::pause || scanner.at_file_end(next)) return told;
        start = next;
    }
}

// Text around "@"s that are text and "@"s that may start a code, CRs inside
// codes, long lines that wrap.
const char* const kCountFragments[] = {
    "@1Fone long line ", "@ZZ@ ", "@7 ", "@7F", "@a", "@1\rF@", "@1F\r@", "@C\rLS@", "@N@@PAUSE@", "@CLS@",
    "@0F@", "\r\n", "\n", "\r", "\t", "x", "@@", "@SYSTEM.BBSNAME@", "@N@@PAUSE@\r\n",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
};

// Rows that text wraps onto, ended by what the fast path leaves to the
// scan character by character (a Ctrl-Z, the line feed after a pause),
// each with the bytes after it that keep it inside the fast path's reach.
TEST(DisplayScannerTest, AWrappedRowEndedByACodeIsARow) {
    struct Case {
        std::string bytes;
        std::string rows;   // row_done calls of the first page
    };
    const std::string after(64, 'x');
    const std::vector<Case> cases = {
        {std::string(100, 'w') + "\x1A" + after, "done 0\ndone 1\n"},
        {std::string(160, 'w') + "\x1A" + after, "done 0\ndone 1\n"},
        {std::string(161, 'w') + "\x1A" + after, "done 0\ndone 1\ndone 2\n"},
        {"@N@@PAUSE@" + std::string(100, 'w') + "\r\n" + after, "done 0\ndone 1\n"},
        {"@0F@" + std::string(90, 'w') + "@ZZ@\t" + after, "done 0\ndone 1\n"},
    };
    TempBoard board;
    for (const Case& c : cases) {
        board.write("F.BBS", c.bytes);
        for (bool draws : {true, false}) {
            DisplayScanner scanner;
            std::string error;
            ASSERT_TRUE(scanner.open(board.path("F.BBS"), error)) << error;
            Recording sink(draws, UINT64_MAX);
            ScanPoint next;
            scanner.scan_page({}, 0, sink, next);
            std::string rows;
            for (size_t at = 0, end; (end = sink.seen.find('\n', at)) != std::string::npos; at = end + 1)
                if (sink.seen.compare(at, 5, "done ") == 0) rows += sink.seen.substr(at, end + 1 - at);
            EXPECT_EQ(rows, c.rows) << c.bytes.substr(0, 20) << (draws ? " drawn" : " counted");
        }
    }
}

TEST(DisplayScannerTest, CountingRowsSeesTheRowsThatDrawingThemDoes) {
    TempBoard board;
    std::mt19937 random(8);
    for (int f = 0; f < 4; ++f) {
        std::string bytes;
        while (bytes.size() < (f < 2 ? 5000u : 400000u))
            bytes += kCountFragments[random() % (sizeof kCountFragments / sizeof *kCountFragments)];
        board.write("F.BBS", bytes);
        for (auto name : {std::optional<std::string>{}, std::optional<std::string>{"The Board"}}) {
            for (uint64_t stop_at : {UINT64_MAX, uint64_t{3}, uint64_t{200}}) {
                std::string drawn = scan_told(board.path("F.BBS"), true, stop_at, name);
                std::string counted = scan_told(board.path("F.BBS"), false, stop_at, name);
                EXPECT_TRUE(drawn == counted) << "file " << f << ", stopped at row " << stop_at;
            }
        }
    }
}

// A scan that goes back to a page passed long before (as the viewer's
// PgUp and Home do) tells what the scan of that page told on the way
// forward: each page scanned, then some scanned again after the file's end.
TEST(DisplayScannerTest, GoingBackTellsWhatGoingOnTold) {
    TempBoard board;
    std::mt19937 random(23);
    std::string bytes;
    while (bytes.size() < 900000u) bytes += kFragments[random() % (sizeof kFragments / sizeof *kFragments)];
    board.write("F.BBS", bytes);
    DisplayScanner scanner;
    std::string error;
    ASSERT_TRUE(scanner.open(board.path("F.BBS"), error)) << error;
    std::vector<ScanPoint> starts{ScanPoint{}};
    std::vector<std::string> told;
    auto scan = [&](const ScanPoint& from, std::string& seen) {
        Recording sink(true, UINT64_MAX);
        ScanPoint next;
        PageEnd end = scanner.scan_page(from, 0, sink, next);
        seen = sink.seen + "end " + std::to_string(static_cast<int>(end)) + " " + Recording::point(next);
        return end == PageEnd::pause && !scanner.at_file_end(next) ? std::optional<ScanPoint>{next} : std::nullopt;
    };
    for (;;) {
        told.emplace_back();
        auto next = scan(starts.back(), told.back());
        if (!next) break;
        starts.push_back(*next);
    }
    EXPECT_GT(starts.size(), 10u);
    for (size_t i : {size_t{0}, starts.size() / 2, starts.size() - 1, size_t{1}}) {
        std::string again;
        scan(starts[i], again);
        EXPECT_TRUE(again == told[i]) << "page " << i;
    }
}

// What a sink that wants the rows' number only is left with: the rows of
// each page after its last clear, its clears and its pauses.
class RowCount final : public PageSink {
public:
    explicit RowCount(bool counts_only) : counts_only_(counts_only) {}
    bool draws() const override { return !counts_only_; }
    void row_done(uint64_t row, const ScreenRow&) override { rows = row + 1; }
    void cleared(const ScanPoint& after) override {
        seen += "cleared after " + std::to_string(rows) + " rows at " + Recording::point(after);
        rows = 0;
    }
    void paused(uint64_t row, int col) override {
        seen += "paused " + std::to_string(row) + " " + std::to_string(col) + "\n";
    }
    uint64_t rows = 0;
    std::string seen;

private:
    bool counts_only_;
};

std::string counted_pages(const std::string& path, bool counts_only) {
    DisplayScanner scanner;
    std::string error;
    EXPECT_TRUE(scanner.open(path, error)) << error;
    scanner.set_board_name("The Board");
    std::string told;
    ScanPoint start;
    for (;;) {
        RowCount sink(counts_only);
        ScanPoint next;
        PageEnd end = scanner.scan_page(start, 0, sink, next);
        told += sink.seen + std::to_string(sink.rows) + " rows, end " + std::to_string(static_cast<int>(end)) + " " +
                Recording::point(next);
        if (end != PageEnd::pause || scanner.at_file_end(next)) return told;
        start = next;
    }
}

// Mostly text and colour codes, which a count takes 32 bytes at a time:
// codes that close where the next opens, "@"s that are text, codes across
// the blocks, and now and then what it leaves to the scan.
TEST(DisplayScannerTest, ACountOfRowsOnlyFindsTheRowsThatDrawingThemDoes) {
    const char* const stride[] = {"@1F@", "@1Fone long line ", "@ZZ@ ", "@7 ", "@F@", "@AB", "@1F@1F@", "@1F@1F@1F@",
                                  "x", "abc", "@E0@", "\xDB\xB0", "@@", "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"};
    TempBoard board;
    std::mt19937 random(19);
    for (int f = 0; f < 4; ++f) {
        std::string bytes;
        while (bytes.size() < 400000u) {
            if (random() % 100 < static_cast<unsigned>(f)) bytes += kCountFragments[random() % (sizeof kCountFragments / sizeof *kCountFragments)];
            else bytes += stride[random() % (sizeof stride / sizeof *stride)];
        }
        board.write("F.BBS", bytes);
        EXPECT_EQ(counted_pages(board.path("F.BBS"), true), counted_pages(board.path("F.BBS"), false)) << "file " << f;
    }
}

}  // namespace
