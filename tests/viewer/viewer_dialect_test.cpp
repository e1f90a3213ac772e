// The PCBoard, Ctrl-A and pipe-code exports read back by a small interpreter
// of each dialect, written from those packages' documentation, and compared
// cell by cell with the pages the viewer shows for the same file.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "headless/recording_speaker.h"
#include "headless/virtual_clock.h"
#include "kit/cp437.h"
#include "news/page_layout.h"
#include "support/board.h"
#include "display/page_summary.h"
#include "viewer/view_program.h"

namespace {

constexpr Cell kBlank{' ', 0x07};

struct Page {
    std::vector<ScreenRow> rows;
    std::optional<PagePosition> pause;
};

// A caller's screen that a dialect's output is played on: writing the 80th
// column moves the cursor to the next row at once, as on a DOS screen and in
// ansilove, so a line end after a full row would show as an extra row.
class Screen {
public:
    void put(uint8_t ch) {
        if (pages_.empty()) clear();
        Page& page = pages_.back();
        while (page.rows.size() <= row_) page.rows.push_back(blank_row());
        page.rows[row_][col_] = {ch, attr};
        if (++col_ == kScreenCols) ++row_, col_ = 0;
    }
    void carriage_return() { col_ = 0; }
    void line_feed() { ++row_; }
    void clear() {
        pages_.push_back({});
        row_ = 0;
        col_ = 0;
    }
    void pause() { pages_.back().pause = PagePosition{row_, col_}; }
    // The pages, each with the rows it has up to where the cursor stands.
    std::vector<Page> pages() {
        std::vector<Page> all = pages_;
        if (!all.empty()) {
            uint64_t rows = col_ > 0 ? row_ + 1 : row_;
            while (all.back().rows.size() < rows) all.back().rows.push_back(blank_row());
        }
        return all;
    }
    // Called at a clear, so that the page before gets its last empty rows.
    void close_page() {
        if (pages_.empty()) return;
        uint64_t rows = col_ > 0 ? row_ + 1 : row_;
        while (pages_.back().rows.size() < rows) pages_.back().rows.push_back(blank_row());
    }
    uint8_t attr = 0x07;
    std::string failure;   // what the interpreter met that the export must never write

private:
    static ScreenRow blank_row() {
        ScreenRow r;
        r.fill(kBlank);
        return r;
    }
    std::vector<Page> pages_;
    uint64_t row_ = 0;
    int col_ = 0;
};

bool hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) && !std::islower(static_cast<unsigned char>(c)); }
int hex_value(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

void plain_char(Screen& s, char c) {
    if (c == '\r')
        s.carriage_return();
    else if (c == '\n')
        s.line_feed();
    else
        s.put(static_cast<uint8_t>(c));
}

// PCBoard: @Xbf colours (@X00 save, @XFF restore), @CLS@, @PAUSE@, and
// any other @WORD@ is one of its macros.
std::vector<Page> play_pcboard(const std::string& bytes, std::string& failure) {
    Screen s;
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string_view rest = std::string_view(bytes).substr(i);
        if (rest.size() >= 4 && rest[0] == '@' && (rest[1] == 'X' || rest[1] == 'x') && hex(rest[2]) && hex(rest[3])) {
            uint8_t attr = static_cast<uint8_t>(hex_value(rest[2]) << 4 | hex_value(rest[3]));
            if (attr == 0x00 || attr == 0xFF) failure = "save/restore code written";
            s.attr = attr;
            i += 3;
        } else if (rest.starts_with("@CLS@")) {
            s.close_page();
            s.clear();
            i += 4;
        } else if (rest.starts_with("@PAUSE@")) {
            s.pause();
            i += 6;
        } else {
            if (rest[0] == '@') {
                size_t k = 1;
                while (k < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[k])) || rest[k] == ':' ||
                                           rest[k] == '.' || rest[k] == '_'))
                    ++k;
                if (k > 1 && k < rest.size() && rest[k] == '@') failure = "macro read: " + std::string(rest.substr(0, k + 1));
            }
            plain_char(s, rest[0]);
        }
    }
    return s.pages();
}

// Synchronet: Ctrl-A and one character.
std::vector<Page> play_ctrl_a(const std::string& bytes, std::string& failure) {
    static const std::string kForeground = "KRGYBMCW";
    static constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};   // ANSI order to the PC's
    Screen s;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\x01') {
            plain_char(s, bytes[i]);
            continue;
        }
        if (++i == bytes.size()) break;
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(bytes[i])));
        size_t fg = kForeground.find(c);
        if (c == 'N')
            s.attr = 0x07;
        else if (fg != std::string::npos)
            s.attr = static_cast<uint8_t>((s.attr & 0xF8) | kPcColour[fg]);
        else if (c == 'H')
            s.attr |= 0x08;
        else if (c == 'I')
            s.attr |= 0x80;
        else if (c >= '0' && c <= '7')
            s.attr = static_cast<uint8_t>((s.attr & 0x8F) | kPcColour[c - '0'] << 4);
        else if (c == 'L')
            s.close_page(), s.clear();
        else if (c == 'P')
            s.pause();
        else
            failure = std::string("unknown Ctrl-A code ") + c;
    }
    return s.pages();
}

// Mystic: "|" and two characters; digits are colours, CL clears, PA
// pauses, and two capitals are one of its MCI codes.
std::vector<Page> play_pipe(const std::string& bytes, std::string& failure) {
    Screen s;
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string_view code = std::string_view(bytes).substr(i + 1, 2);
        if (bytes[i] != '|' || code.size() < 2) {
            plain_char(s, bytes[i]);
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(code[0])) && std::isdigit(static_cast<unsigned char>(code[1]))) {
            int n = (code[0] - '0') * 10 + (code[1] - '0');
            if (n < 16)
                s.attr = static_cast<uint8_t>((s.attr & 0xF0) | n);
            else if (n < 32)
                s.attr = static_cast<uint8_t>((s.attr & 0x0F) | (n - 16) << 4);
            else
                failure = "pipe code beyond 31";
            i += 2;
        } else if (code == "CL") {
            s.close_page();
            s.clear();
            i += 2;
        } else if (code == "PA") {
            s.pause();
            i += 2;
        } else {
            if (std::isupper(static_cast<unsigned char>(code[0])) && std::isupper(static_cast<unsigned char>(code[1])))
                failure = "MCI code read: |" + std::string(code);
            plain_char(s, bytes[i]);
        }
    }
    return s.pages();
}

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

TEST(ViewerDialectTest, EveryDialectShowsTheViewersPagesCellForCell) {
    struct File {
        const char* what;
        std::string bytes;
    } files[] = {
        {"every attribute, blink and bright backgrounds, code characters in each", every_attribute()},
        {"@CLS@ in the middle of a line", "gone@1F@ before @CLS@after\r\n@1E@more\r\n@N@@PAUSE@ \r\nnext\r\n"},
        {"pause code mid-line, text after it", "@4E@x @N@@PAUSE@ y\r\nsecond page\r\n@N@@PAUSE@\r\n"},
        {"80-column rows", std::string(80, 'a') + "\r\n@1F@" + std::string(79, 'b') + "@4F@c\r\n\r\n" +
                               std::string(80, 'd') + "@N@@PAUSE@\r\n"},
        {"news text that reads as codes",
         "@X1F |05 |UH |CL |PA @PAUSE@ @USER@ @X00 @XFF x@\r\n|\r\n\x01N\x01L\x1B[31m end|\r\n@N@@PAUSE@\r\n"},
        {"a page taller than the screen", tall_page()},
        {"a page of thousands of rows, then a short one", long_page() + "@CLS@@2E@short @N@@PAUSE@ x\r\n"},
        {"varnok's own pages in all three schemes", our_page(0) + our_page(1) + our_page(2)},
        {"an empty file", ""},
    };
    struct Dialect {
        const char* option;
        std::vector<Page> (*play)(const std::string&, std::string&);
        std::function<void(Cell&)> adjust;
    } dialects[] = {
        {"--pcboard", play_pcboard,
         [](Cell& c) {
             // @X00 and @XFF save and restore: black on black is written as
             // a blank, blinking white on grey without the blink.
             if (c.attr == 0x00) c = {' ', 0x07};
             if (c.attr == 0xFF) c.attr = 0x7F;
         }},
        {"--ctrl-a", play_ctrl_a, [](Cell&) {}},
        {"--pipe", play_pipe, [](Cell&) {}},
    };
    VirtualClock clock;
    RecordingSpeaker speaker{clock};
    for (const File& f : files) {
        TempBoard board;
        board.write("N.BBS", f.bytes);
        for (const Dialect& d : dialects) {
            SCOPED_TRACE(std::string(f.what) + " " + d.option);
            ViewOutcome result = run_view_program({"varnok-view", "--board", "Test Board", d.option, board.path("out"),
                                                   board.path("N.BBS")},
                                                  []() -> Terminal* { return nullptr; }, clock, speaker);
            ASSERT_EQ(result.exit_code, 0) << result.err;
            std::string written = board.read("out"), failure;
            std::vector<Page> got = d.play(written, failure);
            std::vector<Page> want = viewer_pages(board.path("N.BBS"), "Test Board", d.adjust);
            EXPECT_EQ(failure, "");
            ASSERT_EQ(got.size(), want.size());
            for (size_t p = 0; p < want.size(); ++p) {
                ASSERT_EQ(got[p].rows.size(), want[p].rows.size()) << "page " << p;
                for (size_t r = 0; r < want[p].rows.size(); ++r)
                    EXPECT_EQ(describe(got[p].rows[r]), describe(want[p].rows[r])) << "page " << p << " row " << r;
                ASSERT_EQ(got[p].pause.has_value(), want[p].pause.has_value()) << "page " << p;
                if (want[p].pause) {
                    EXPECT_EQ(got[p].pause->row, want[p].pause->row) << "page " << p;
                    EXPECT_EQ(got[p].pause->col, want[p].pause->col) << "page " << p;
                }
            }
        }
    }
}

}  // namespace
