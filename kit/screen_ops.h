// Whole-screen operations: video set-up, the saved screen, the cursor.
#pragma once

#include <memory>

#include "kit/screen_model.h"

void init_video();

// A copy of the whole screen; null when it cannot be taken.
std::unique_ptr<ScreenModel> save_screen();
// Puts the copy back and marks the operator's own screen for return when the
// process ends.
void restore_screen(const ScreenModel& saved);

void read_cursor(int& row, int& col);
void set_cursor(int row, int col);
void show_cursor();
void hide_cursor();
void set_cursor_shape(CursorShape shape);

// The whole screen blank in the attribute found at the cursor, cursor at the
// top left. Open windows stay on the stack; they are only painted over.
void clear_screen();

// Shows the model on the terminal now.
void refresh_screen();
