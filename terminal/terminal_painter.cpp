#include "terminal/terminal_painter.h"

#include <curses.h>

std::string size_message(int cols, int rows) {
    return "Varnoke needs a terminal of at least 80 x 25 (this one is " + std::to_string(cols) + " x " +
           std::to_string(rows) + ")";
}

CursesPainter::CursesPainter(ColourDepth depth, const GlyphTable& glyphs) : depth_(depth), glyphs_(glyphs) {}

// Pairs are made as colours first appear; pair 0 is left alone because
// curses draws it in the terminal's own default colours, not black. The
// extended form takes direct colours (0xRRGGBB) as well as palette numbers.
short CursesPainter::pair_for(int fg, int bg) {
    short& pair = pairs_[static_cast<int64_t>(fg) << 32 | static_cast<uint32_t>(bg)];
    if (pair == 0 && next_pair_ < COLOR_PAIRS && init_extended_pair(next_pair_, fg, bg) == OK) pair = next_pair_++;
    return pair;
}

void CursesPainter::paint_cells(const ScreenModel& model) {
    for (int row = 0; row < kScreenRows; ++row)
        for (int col = 0; col < kScreenCols; ++col) {
            const Cell& cell = model.cells[row][col];
            if (drawn_valid_ && drawn_[row][col] == cell) continue;
            const CellStyle style = style_of(cell.attr, depth_);
            attr_t attrs = A_NORMAL;
            if (style.bold) attrs |= A_BOLD;
            if (style.blink) attrs |= A_BLINK;
            if (style.reverse) attrs |= A_REVERSE;
            const short pair = style.fg >= 0 ? pair_for(style.fg, style.bg) : 0;
            const Glyph& glyph = glyphs_[cell.ch];
            if (glyph.line_drawing) attrs |= A_ALTCHARSET;   // curses sends the key through the terminal's acsc
            const wchar_t text[2] = {glyph.ch, L'\0'};
            cchar_t shown;
            setcchar(&shown, text, attrs, pair, nullptr);
            mvadd_wch(row, col, &shown);
        }
    drawn_ = model.cells;
    drawn_valid_ = true;
}

void CursesPainter::place_cursor(const ScreenModel& model) {
    if (!model.cursor_visible) {
        curs_set(0);
        return;
    }
    move(model.cursor_row, model.cursor_col);
    if (model.cursor_shape == CursorShape::underline || curs_set(2) == ERR) curs_set(1);
}

void CursesPainter::show_size_message() {
    if (drawn_valid_) erase();
    drawn_valid_ = false;
    const std::string text = size_message(COLS, LINES);
    attrset(A_NORMAL);
    mvaddnstr(0, 0, text.c_str(), -1);
    clrtobot();
    curs_set(0);
    refresh();
}

void CursesPainter::paint(const ScreenModel& model) {
    last_ = model;
    if (LINES < kScreenRows || COLS < kScreenCols) {
        show_size_message();
        return;
    }
    if (!drawn_valid_) erase();
    paint_cells(model);
    place_cursor(model);
    refresh();
}

void CursesPainter::repaint() {
    drawn_valid_ = false;
    clearok(curscr, TRUE);
    paint(last_);
}
