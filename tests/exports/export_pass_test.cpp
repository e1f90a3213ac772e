// The one reading pass: every page reaches the sink with the rows the
// caller is left with, whatever the page's length: many empty pages, and
// pages longer than the rows held in memory (which go on in a temporary
// file), with a "@CLS@" before or after that point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display_scanner.h"
#include "exports/export_pass.h"
#include "support/board.h"

namespace {

// What a sink is given: for each page its record and the text of its rows.
class Recording final : public ExportSink {
public:
    void begin() override { ++begins; }
    void page_begin(const PageInfo& page) override { pages.push_back({page, {}}); }
    void row(const ScreenRow& cells) override {
        std::string text;
        for (const Cell& c : cells) text += static_cast<char>(c.ch);
        text.erase(text.find_last_not_of(' ') + 1);
        pages.back().rows.push_back(text);
    }
    void page_end(const PageInfo& page) override { EXPECT_EQ(page.rows, pages.back().rows.size()); }
    void end(const ExportTotals& t) override { totals = t; }

    struct Page {
        PageInfo info;
        std::vector<std::string> rows;
    };
    std::vector<Page> pages;
    ExportTotals totals;
    int begins = 0;
};

std::string numbered_rows(int from, int to) {
    std::string rows;
    for (int i = from; i < to; ++i) rows += "@1F@row " + std::to_string(i) + "\r\n";
    return rows;
}

TEST(ExportPassTest, EveryPageArrivesWithTheRowsLeftOnTheScreen) {
    const std::string pause = "@N@@PAUSE@\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        // Each page's rows: "row A" to "row B - 1", and the pause line's
        // row, empty, where the page ends with one.
        std::vector<std::pair<int, int>> pages;
    } cases[] = {
        {"2049 empty pages", [&] {
             std::string s;
             for (int i = 0; i < 2049; ++i) s += pause;
             return s;
         }(),
         std::vector<std::pair<int, int>>(2049, {0, 0})},
        {"a page of 7000 rows between short ones",
         numbered_rows(0, 3) + pause + numbered_rows(0, 7000) + pause + numbered_rows(5, 9),
         {{0, 3}, {0, 7000}, {5, 9}}},
        {"a clear after the rows held in memory", numbered_rows(0, 5000) + "@CLS@" + numbered_rows(5000, 8000) + pause,
         {{5000, 8000}}},
        {"a clear before them", numbered_rows(0, 100) + "@CLS@" + numbered_rows(100, 4500) + pause, {{100, 4500}}},
        {"two long pages one after the other", numbered_rows(0, 4097) + pause + numbered_rows(1, 2050),
         {{0, 4097}, {1, 2050}}},
    };
    for (const Case& c : cases) {
        TempBoard board;
        board.write("F.BBS", c.bytes);
        DisplayScanner scanner;
        std::string error;
        ASSERT_TRUE(scanner.open(board.path("F.BBS"), error)) << error;
        Recording sink;
        ExportPassResult result = run_export(scanner, sink, std::nullopt);
        EXPECT_EQ(sink.begins, 1) << c.what;
        ASSERT_EQ(sink.pages.size(), c.pages.size()) << c.what;
        EXPECT_EQ(result.pages_seen, c.pages.size()) << c.what;
        uint64_t all_rows = 0;
        for (size_t p = 0; p < c.pages.size(); ++p) {
            const auto [from, to] = c.pages[p];
            std::vector<std::string> rows = sink.pages[p].rows;
            all_rows += rows.size();
            EXPECT_EQ(sink.pages[p].info.number, p + 1) << c.what;
            if (sink.pages[p].info.paused) {
                ASSERT_FALSE(rows.empty()) << c.what << ", page " << p + 1;
                EXPECT_EQ(rows.back(), "") << c.what << ", page " << p + 1;
                rows.pop_back();
            }
            ASSERT_EQ(rows.size(), static_cast<size_t>(to - from)) << c.what << ", page " << p + 1;
            for (int r = from; r < to; ++r)
                ASSERT_EQ(rows[r - from], "row " + std::to_string(r)) << c.what << ", page " << p + 1;
        }
        EXPECT_EQ(sink.totals.pages, c.pages.size()) << c.what;
        EXPECT_EQ(sink.totals.rows, all_rows) << c.what;
    }
}

// --page N of a file of long pages: that page alone, the others skipped.
TEST(ExportPassTest, OnePageOfLongOnes) {
    TempBoard board;
    const std::string pause = "@N@@PAUSE@\r\n";
    board.write("F.BBS", numbered_rows(0, 3000) + pause + numbered_rows(7, 5007) + pause + numbered_rows(0, 1));
    DisplayScanner scanner;
    std::string error;
    ASSERT_TRUE(scanner.open(board.path("F.BBS"), error)) << error;
    Recording sink;
    ExportPassResult result = run_export(scanner, sink, 2);
    ASSERT_EQ(sink.pages.size(), 1u);
    EXPECT_EQ(sink.pages[0].info.number, 2u);
    ASSERT_EQ(sink.pages[0].rows.size(), 5001u);   // and the pause line's
    EXPECT_EQ(sink.pages[0].rows.front(), "row 7");
    EXPECT_EQ(sink.pages[0].rows[4999], "row 5006");
    EXPECT_TRUE(sink.pages[0].info.paused);
    EXPECT_EQ(result.pages_seen, 2u);
}

}  // namespace
