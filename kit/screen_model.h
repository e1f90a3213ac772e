// The PC text screen as the kit sees it: 80 x 25 cells, each a code page 437
// character and a text attribute, plus the hardware cursor. Windows draw here;
// a renderer shows it on a terminal, and tests read it cell by cell.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

enum class CursorShape : uint8_t { underline, block };

struct ScreenModel {
    std::array<std::array<Cell, kScreenCols>, kScreenRows> cells{};
    int cursor_row = 0;
    int cursor_col = 0;
    bool cursor_visible = true;
    CursorShape cursor_shape = CursorShape::underline;
    bool operator==(const ScreenModel&) const = default;
};
