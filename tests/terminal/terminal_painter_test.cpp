// What the painter sends, read back by a small terminal that understands the
// strings of xterm-256color: after every frame the terminal must show the
// model cell for cell (glyph, colours, attributes) and the cursor, and the
// bytes must stay few: a typed character in an unchanged colour is that
// character alone, a whole screen about 2 bytes a cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "terminal/terminal_painter.h"

namespace {

// xterm-256color's strings, as terminfo gives them.
PaintStrings xterm_strings() {
    PaintStrings p;
    p.clear = "\x1b[H\x1b[2J";
    p.sgr0 = "\x1b(B\x1b[m";
    p.bold = "\x1b[1m";
    p.blink = "\x1b[5m";
    p.reverse = "\x1b[7m";
    p.hide_cursor = "\x1b[?25l";
    p.normal_cursor = "\x1b[?12l\x1b[?25h";
    p.block_cursor = "\x1b[?12;25h";
    p.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    p.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    p.cup = "\x1b[%i%p1%d;%p2%dH";
    p.hpa = "\x1b[%i%p1%dG";
    p.ech = "\x1b[%p1%dX";
    p.erases_in_colour = true;
    return p;
}

// xterm's line-drawing set: the VT100 letters, sent as they are.
LineDrawingSet xterm_line_drawing() {
    LineDrawingSet set;
    set.keys = "`afgijklmnopqrstuvwxyz{|}~";
    for (char k : set.keys) set.byte_for[static_cast<unsigned char>(k)] = k;
    set.start = "\x1b(0";
    set.end = "\x1b(B";
    return set;
}

// A terminal of 80 x 25 that follows what the painter may send.
struct Terminal {
    struct Shown {
        Glyph glyph{};
        CellStyle style{};
        bool operator==(const Shown&) const = default;
    };
    bool line_drawing = false;
    Shown cells[kScreenRows][kScreenCols];
    CellStyle pen{};
    int row = 0, col = 0;
    bool cursor_on = true;
    std::mbstate_t utf8{};

    void sgr(int n) {
        if (n == 0) pen = CellStyle{};
        else if (n == 1) pen.bold = true;
        else if (n == 5) pen.blink = true;
        else if (n == 7) pen.reverse = true;
        else if (n >= 30 && n <= 37) pen.fg = n - 30;
        else if (n >= 90 && n <= 97) pen.fg = n - 90 + 8;
        else if (n >= 40 && n <= 47) pen.bg = n - 40;
        else ADD_FAILURE() << "SGR " << n;
    }

    void control(const std::string& params, char final) {
        std::vector<int> n;
        for (size_t at = params[0] == '?' ? 1 : 0; at <= params.size();) {
            size_t end = params.find(';', at);
            if (end == std::string::npos) end = params.size();
            n.push_back(end > at ? std::stoi(params.substr(at, end - at)) : 0);
            at = end + 1;
        }
        if (params[0] == '?') {
            if (final == 'h' || final == 'l') cursor_on = final == 'h' ? true : params != "?25" ? cursor_on : false;
            return;
        }
        switch (final) {
            case 'H': row = std::max(n[0], 1) - 1, col = n.size() > 1 ? std::max(n[1], 1) - 1 : 0; break;
            case 'G': col = std::max(n[0], 1) - 1; break;
            case 'J': for (auto& r : cells) for (Shown& c : r) c = {{L' ', false}, pen}; break;
            case 'X': for (int c = col; c < std::min(col + n[0], kScreenCols); ++c) cells[row][c] = {{L' ', false}, pen}; break;
            case 'm': for (int v : n) sgr(v); break;
            default: ADD_FAILURE() << "CSI " << params << final;
        }
    }

    void feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size();) {
            if (bytes[i] == '\x1b' && bytes[i + 1] == '(') {
                line_drawing = bytes[i + 2] == '0';
                i += 3;
            } else if (bytes[i] == '\x1b') {
                ASSERT_EQ(bytes[i + 1], '[') << "at " << i;
                size_t end = bytes.find_first_of("HGJXmhl", i + 2);
                control(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
            } else {
                wchar_t ch;
                size_t n = std::mbrtowc(&ch, &bytes[i], bytes.size() - i, &utf8);
                ASSERT_LT(n, 5u) << "a broken character at " << i;
                ASSERT_LT(col, kScreenCols) << "a character beyond the last column";
                cells[row][col++] = {{ch, line_drawing}, pen};
                i += n;
            }
        }
    }

    // The model as the terminal should show it; empty when it does.
    std::string differences(const ScreenModel& model, const GlyphTable& glyphs) const {
        for (int r = 0; r < kScreenRows; ++r)
            for (int c = 0; c < kScreenCols; ++c) {
                Shown want{glyphs[model.cells[r][c].ch], style_of(model.cells[r][c].attr, ColourDepth::sixteen)};
                // A blank shows the same in any foreground colour.
                if (want.glyph == Glyph{L' ', false} && cells[r][c].glyph == want.glyph) want.style.fg = cells[r][c].style.fg;
                if (!(cells[r][c] == want)) return "cell " + std::to_string(r) + "," + std::to_string(c);
            }
        if (model.cursor_visible != cursor_on) return "cursor visibility";
        if (model.cursor_visible && (row != model.cursor_row || col != model.cursor_col)) return "cursor place";
        return {};
    }
};

class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
        start(xterm_line_drawing());
    }
    // Box characters in Unicode where the locale has them (UTF-8), else in
    // the terminal's line-drawing set.
    void start(const LineDrawingSet& line_drawing) {
        glyphs_ = make_glyph_table(line_drawing.keys);
        painter_.emplace(-1, ColourDepth::sixteen, glyphs_, line_drawing, xterm_strings());
        terminal_ = Terminal{};
    }
    void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

    // Paints the model; the terminal must then show it.
    std::string paint(const ScreenModel& model) {
        std::string bytes = painter_->frame(model, kScreenRows, kScreenCols);
        terminal_.feed(bytes);
        EXPECT_EQ(terminal_.differences(model, glyphs_), "");
        return bytes;
    }

    void random_frames();

    std::string previous_;
    GlyphTable glyphs_{};
    std::optional<TerminalPainter> painter_;
    Terminal terminal_;
};

// A screen of the program's kind: a shaded backdrop, a blue window with a
// double border and a title, a grey status line.
ScreenModel program_screen() {
    ScreenModel m;
    for (auto& row : m.cells) row.fill({0xB0, 0x07});
    for (int r = 5; r < 20; ++r)
        for (int c = 4; c < 76; ++c) m.cells[r][c] = {r == 5 || r == 19 ? uint8_t{0xCD} : uint8_t{' '}, 0x1F};
    for (int c = 0; c < 80; ++c) m.cells[24][c] = {' ', 0x70};
    const std::string title = "[ EDIT ]";
    for (size_t i = 0; i < title.size(); ++i) m.cells[5][36 + i] = {static_cast<uint8_t>(title[i]), 0x1E};
    m.cursor_row = 6, m.cursor_col = 5;
    return m;
}

TEST_F(PainterTest, ATypedCharacterInTheSameColourIsThatCharacterAlone) {
    ScreenModel m = program_screen();
    paint(m);
    const std::string typed = "News tonight";
    for (size_t i = 0; i < typed.size(); ++i) {
        m.cells[6][5 + i] = {static_cast<uint8_t>(typed[i]), 0x1F};
        m.cursor_col = static_cast<int>(6 + i);
        std::string bytes = paint(m);
        // The first one sets the window's colours, drawn last elsewhere.
        if (i > 0) {
            EXPECT_EQ(bytes, std::string(1, typed[i])) << "character " << i;
        }
    }
    // The cursor alone moving back is one move; nothing else is sent.
    m.cursor_col = 5;
    EXPECT_EQ(paint(m), "\x1b[6G");
    EXPECT_EQ(paint(m), "");
}

TEST_F(PainterTest, AWholeScreenIsAboutTwoBytesACell) {
    std::string bytes = paint(program_screen());
    EXPECT_LT(bytes.size(), 2.2 * kScreenRows * kScreenCols) << bytes.size() << " bytes";
}

TEST_F(PainterTest, RandomChangesOfCellsColoursAndCursorAreShownExactly) {
    for (const char* locale : {"C.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        std::setlocale(LC_ALL, locale);
        start(xterm_line_drawing());
        random_frames();
    }
}

void PainterTest::random_frames() {
    std::mt19937 random(7);
    ScreenModel m = program_screen();
    paint(m);
    const uint8_t attrs[] = {0x07, 0x1F, 0x1E, 0x70, 0x4F, 0xCE, 0x08, 0x3F};
    const uint8_t chars[] = {' ', 'a', 'Z', 0xB0, 0xC9, 0xCD, 0xDB, 0x00};
    for (int frame = 0; frame < 300; ++frame) {
        // A few cells, a run of blanks, now and then a whole row.
        int changes = 1 + random() % 6;
        for (int i = 0; i < changes; ++i) {
            int r = random() % kScreenRows, c = random() % kScreenCols;
            int length = random() % 3 == 0 ? 1 + random() % 30 : 1;
            Cell cell{chars[random() % 8], attrs[random() % 8]};
            for (int k = c; k < std::min(c + length, kScreenCols); ++k) m.cells[r][k] = cell;
        }
        m.cursor_row = random() % kScreenRows, m.cursor_col = random() % kScreenCols;
        m.cursor_visible = random() % 4 != 0;
        m.cursor_shape = random() % 2 ? CursorShape::block : CursorShape::underline;
        paint(m);
        if (HasFailure()) FAIL() << "frame " << frame;
    }
}

}  // namespace
