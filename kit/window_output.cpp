// Text output into the active window: window_puts and the print_* family.
#include <cstdarg>
#include <cstdio>

#include "kit/kit_state.h"
#include "kit/window.h"

namespace {

struct Inside {
    int top, left, rows, cols;
};

Inside inside_of(const Window& w) {
    int b = w.style == border_none ? 0 : 1;
    return {w.top + b, w.left + b, w.bottom - w.top + 1 - 2 * b, w.right - w.left + 1 - 2 * b};
}

void scroll_up(const Window& w, const Inside& in) {
    auto& cells = kit().screen.cells;
    for (int r = 0; r + 1 < in.rows; ++r)
        for (int c = 0; c < in.cols; ++c) cells[in.top + r][in.left + c] = cells[in.top + r + 1][in.left + c];
    for (int c = 0; c < in.cols; ++c) cells[in.top + in.rows - 1][in.left + c] = {' ', w.text_attr};
}

void next_row(Window& w, const Inside& in) {
    w.col = 0;
    if (++w.row >= in.rows) {
        w.row = in.rows - 1;
        scroll_up(w, in);
    }
}

void put_char(Window& w, const Inside& in, uint8_t ch) {
    kit().screen.cells[in.top + w.row][in.left + w.col] = {ch, w.text_attr};
    if (++w.col >= in.cols) next_row(w, in);
}

void place_cursor(const Window& w, const Inside& in) {
    kit().screen.cursor_row = in.top + w.row;
    kit().screen.cursor_col = in.left + w.col;
}

void put_text(int row, int col, uint8_t attr, const std::string& text) {
    if (kit().windows.empty()) return;
    Inside in = inside_of(kit().windows.back());
    if (row < 0 || row >= in.rows) return;
    for (size_t i = 0; i < text.size(); ++i) {
        int c = col + static_cast<int>(i);
        if (c < 0) continue;
        if (c >= in.cols) break;
        kit().screen.cells[in.top + row][in.left + c] = {static_cast<uint8_t>(text[i]), attr};
    }
}

}  // namespace

void window_puts(const std::string& text) {
    Kit& k = kit();
    if (k.windows.empty()) return;
    Window& w = k.windows.back();
    Inside in = inside_of(w);
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t ch = static_cast<uint8_t>(text[i]);
        switch (ch) {
            case '\n': next_row(w, in); break;
            case '\r': w.col = 0; break;
            case '\b':
                if (w.col > 0)
                    --w.col;
                else if (w.row > 0)
                    --w.row, w.col = in.cols - 1;
                break;
            case '\t':
                do put_char(w, in, ' ');
                while (w.col % 8 != 0 && w.col != 0);
                break;
            case 0x07:
                if (k.terminal) k.terminal->bell();
                break;
            case 0x1B:
                // ESC "A" x sets the text attribute; ESC before anything else
                // is dropped and the next byte written as it is.
                if (i + 1 >= text.size()) break;
                if (text[i + 1] == 'A') {
                    if (i + 2 < text.size()) w.text_attr = static_cast<uint8_t>(text[i + 2]);
                    i += 2;
                }
                break;
            default: put_char(w, in, ch); break;
        }
    }
    place_cursor(w, in);
}

void window_printf(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    window_puts(buffer);
}

void print_at(int row, int col, uint8_t attr, const std::string& text) { put_text(row, col, attr, text); }

void print_centered(int row, uint8_t attr, const std::string& text) {
    if (kit().windows.empty()) return;
    Inside in = inside_of(kit().windows.back());
    put_text(row, (in.cols - static_cast<int>(text.size())) / 2, attr, text);
}

void print_right(int row, int col, uint8_t attr, const std::string& text) {
    put_text(row, col - static_cast<int>(text.size()) + 1, attr, text);
}

void clear_window() {
    Kit& k = kit();
    if (k.windows.empty()) return;
    Window& w = k.windows.back();
    Inside in = inside_of(w);
    for (int r = 0; r < in.rows; ++r)
        for (int c = 0; c < in.cols; ++c) k.screen.cells[in.top + r][in.left + c] = {' ', w.window_attr};
    w.row = w.col = 0;
    place_cursor(w, in);
}
