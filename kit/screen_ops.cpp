#include "kit/screen_ops.h"

#include "kit/kit_state.h"

void init_video() {
    Kit& k = kit();
    if (!k.video_started && k.terminal) k.terminal->start();
    k.video_started = true;
}

std::unique_ptr<ScreenModel> save_screen() { return std::make_unique<ScreenModel>(kit().screen); }

void restore_screen(const ScreenModel& saved) {
    kit().screen = saved;
    kit().screen_restored = true;
}

void read_cursor(int& row, int& col) {
    row = kit().screen.cursor_row;
    col = kit().screen.cursor_col;
}

void set_cursor(int row, int col) {
    if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return;
    kit().screen.cursor_row = row;
    kit().screen.cursor_col = col;
}

void show_cursor() { kit().screen.cursor_visible = true; }
void hide_cursor() { kit().screen.cursor_visible = false; }
void set_cursor_shape(CursorShape shape) { kit().screen.cursor_shape = shape; }

void clear_screen() {
    ScreenModel& s = kit().screen;
    uint8_t attr = s.cells[s.cursor_row][s.cursor_col].attr;
    for (auto& row : s.cells)
        for (Cell& c : row) c = {' ', attr};
    s.cursor_row = s.cursor_col = 0;
}

void refresh_screen() {
    if (kit().terminal) kit().terminal->present(kit().screen);
}
