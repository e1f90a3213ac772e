// Draws the 80 x 25 model on the curses screen: each cell's CP437 character
// as its one-column glyph, its attribute as a colour pair and attributes,
// and the cursor at the model's position and shape. Only cells that changed
// since the last paint are handed to curses, which sends only what differs.
// A terminal smaller than the model gets a one-line message instead, and the
// model comes back whole once the terminal is large enough.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "kit/screen_model.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_glyphs.h"

// The text shown on a terminal smaller than 80 x 25.
std::string size_message(int cols, int rows);

class CursesPainter {
public:
    CursesPainter(ColourDepth depth, const GlyphTable& glyphs);

    void paint(const ScreenModel& model);
    // After a size change: everything is drawn again from the last model.
    void repaint();

private:
    void paint_cells(const ScreenModel& model);
    void place_cursor(const ScreenModel& model);
    void show_size_message();
    short pair_for(int fg, int bg);

    ColourDepth depth_;
    GlyphTable glyphs_;
    ScreenModel last_;
    decltype(ScreenModel::cells) drawn_{};
    bool drawn_valid_ = false;
    std::map<int64_t, short> pairs_;   // by fg << 32 | bg; 0 = not made yet
    short next_pair_ = 1;
};
