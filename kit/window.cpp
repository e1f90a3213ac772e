#include "kit/window.h"

#include <algorithm>

#include "kit/kit_error.h"
#include "kit/kit_state.h"

namespace {

// Code page 437 box characters of one border style: corners, then the
// horizontal and vertical lines.
struct BoxChars {
    uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

bool box_chars(int style, BoxChars& box) {
    switch (style) {
        case border_single: box = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3}; return true;
        case border_double: box = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}; return true;
        case border_double_top: box = {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3}; return true;
        default: return false;
    }
}

constexpr size_t kMaxWindows = 64;

Cell& cell(int row, int col) { return kit().screen.cells[row][col]; }

void draw_border(const Window& w) {
    BoxChars box;
    if (!box_chars(w.style, box)) return;
    uint8_t a = w.border_attr;
    for (int c = w.left + 1; c < w.right; ++c) {
        cell(w.top, c) = {box.horizontal, a};
        cell(w.bottom, c) = {box.horizontal, a};
    }
    for (int r = w.top + 1; r < w.bottom; ++r) {
        cell(r, w.left) = {box.vertical, a};
        cell(r, w.right) = {box.vertical, a};
    }
    cell(w.top, w.left) = {box.top_left, a};
    cell(w.top, w.right) = {box.top_right, a};
    cell(w.bottom, w.left) = {box.bottom_left, a};
    cell(w.bottom, w.right) = {box.bottom_right, a};
}

int border_width(const Window& w) { return w.style == border_none ? 0 : 1; }

void sync_cursor(const Window& w) {
    ScreenModel& s = kit().screen;
    s.cursor_row = w.top + border_width(w) + w.row;
    s.cursor_col = w.left + border_width(w) + w.col;
}

Window* active() { return kit().windows.empty() ? nullptr : &kit().windows.back(); }

}  // namespace

int open_window(int top, int left, int bottom, int right, int style, uint8_t border_attr,
                uint8_t window_attr) {
    BoxChars box;
    if (style != border_none && !box_chars(style, box)) {
        set_kit_error(kit_bad_box_type);
        return 0;
    }
    int min_span = style == border_none ? 0 : 2;
    if (top < 0 || left < 0 || bottom >= kScreenRows || right >= kScreenCols || bottom - top < min_span ||
        right - left < min_span) {
        set_kit_error(kit_bad_coordinates);
        return 0;
    }
    Kit& k = kit();
    if (k.windows.size() >= kMaxWindows) {
        set_kit_error(kit_no_memory);
        return 0;
    }
    Window w;
    w.handle = k.next_handle++;
    w.top = top, w.left = left, w.bottom = bottom, w.right = right;
    w.style = style;
    w.border_attr = border_attr, w.window_attr = window_attr, w.text_attr = window_attr;
    // Save the rectangle and the place a shadow would take, so close_window
    // gives back exactly what was there whether or not a shadow is added.
    w.under_top = top;
    w.under_left = left;
    w.under_rows = std::min(bottom + 1, kScreenRows - 1) - top + 1;
    w.under_cols = std::min(right + 2, kScreenCols - 1) - left + 1;
    w.under.reserve(static_cast<size_t>(w.under_rows * w.under_cols));
    for (int r = 0; r < w.under_rows; ++r)
        for (int c = 0; c < w.under_cols; ++c) w.under.push_back(cell(top + r, left + c));

    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) cell(r, c) = {k.fill, window_attr};
    draw_border(w);
    k.windows.push_back(std::move(w));
    sync_cursor(k.windows.back());
    set_kit_error(kit_ok);
    return k.windows.back().handle;
}

int close_window() {
    Kit& k = kit();
    if (k.windows.empty()) {
        set_kit_error(kit_no_active_window);
        return kit_no_active_window;
    }
    const Window& w = k.windows.back();
    for (int r = 0; r < w.under_rows; ++r)
        for (int c = 0; c < w.under_cols; ++c)
            cell(w.under_top + r, w.under_left + c) = w.under[static_cast<size_t>(r * w.under_cols + c)];
    k.windows.pop_back();
    if (Window* below = active()) sync_cursor(*below);
    return 0;
}

void set_fill_char(uint8_t ch) { kit().fill = ch; }

int set_title(const std::string& title, int position, uint8_t attr) {
    Window* w = active();
    if (!w || w->style == border_none) {
        set_kit_error(kit_no_active_window);
        return kit_no_active_window;
    }
    int width = w->right - w->left - 1;  // the top border between its corners
    int len = std::min(static_cast<int>(title.size()), width);
    int start = w->left + 1;
    if (position == title_centre)
        start += (width - len) / 2;
    else if (position == title_right)
        start += width - len;
    for (int i = 0; i < len; ++i) cell(w->top, start + i) = {static_cast<uint8_t>(title[i]), attr};
    return 0;
}

void set_text_attr(uint8_t attr) {
    if (Window* w = active()) w->text_attr = attr;
}

int add_shadow(uint8_t attr) {
    Window* w = active();
    if (!w) {
        set_kit_error(kit_no_active_window);
        return kit_no_active_window;
    }
    // Two columns on the right (from the second row down) and one row below
    // (from the third column on); the characters stay, dimmed.
    for (int r = w->top + 1; r <= w->bottom + 1 && r < kScreenRows; ++r)
        for (int c = w->right + 1; c <= w->right + 2 && c < kScreenCols; ++c) cell(r, c).attr = attr;
    if (w->bottom + 1 < kScreenRows)
        for (int c = w->left + 2; c <= w->right && c < kScreenCols; ++c) cell(w->bottom + 1, c).attr = attr;
    w->has_shadow = true;
    return 0;
}

bool active_window(WindowInfo& info) {
    Window* w = active();
    if (!w) return false;
    int b = border_width(*w);
    info = {w->top, w->left, w->bottom, w->right,
            w->top + b, w->left + b,
            w->bottom - w->top + 1 - 2 * b, w->right - w->left + 1 - 2 * b,
            w->window_attr, w->text_attr, w->border_attr, w->style, w->row, w->col};
    return true;
}

int window_count() { return static_cast<int>(kit().windows.size()); }

void window_goto(int row, int col) {
    Window* w = active();
    if (!w) return;
    WindowInfo info;
    active_window(info);
    w->row = std::clamp(row, 0, info.inner_rows - 1);
    w->col = std::clamp(col, 0, info.inner_cols - 1);
    sync_cursor(*w);
}
