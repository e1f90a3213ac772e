// Draws the 80 x 25 model on the terminal: each cell's CP437 character as
// its one-column glyph, its attribute as the terminal's colours and
// attributes, and the cursor at the model's position and shape. The painter
// writes the terminal's own strings itself and remembers what the terminal
// shows, so a frame sends only the cells that changed, moves the cursor only
// where the next cell is not already under it, and changes attributes only
// where they differ: a typed character costs the character alone. A
// terminal smaller than the model gets a one-line message instead, and the
// model comes back whole once the terminal is large enough.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "kit/screen_model.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_glyphs.h"

// The text shown on a terminal smaller than 80 x 25.
std::string size_message(int cols, int rows);

class TerminalPainter {
public:
    // `out` is the terminal's descriptor; glyphs marked line_drawing are
    // sent through `line_drawing`.
    TerminalPainter(int out, ColourDepth depth, const GlyphTable& glyphs, const LineDrawingSet& line_drawing,
                    PaintStrings strings);

    void paint(const ScreenModel& model);
    // After a size change: everything is drawn again from the last model.
    void repaint();
    // Before the terminal is given back: plain attributes, the normal cursor.
    void leave();

    // The bytes that bring a terminal of `rows` x `cols` from what it shows
    // to `model`; what paint() sends.
    std::string frame(const ScreenModel& model, int rows, int cols);

private:
    void draw_cells(const ScreenModel& model, bool skip_corner, std::string& out);
    int blank_run(const ScreenModel& model, int row, int col, const CellStyle& style) const;
    void set_style(const CellStyle& style, std::string& out);
    void set_cursor(const ScreenModel& model, std::string& out);
    void move_to(int row, int col, std::string& out);
    void put_glyph(uint8_t ch, std::string& out);
    std::string size_message_frame(int rows, int cols);
    void send(const std::string& bytes);

    int out_;
    ColourDepth depth_;
    PaintStrings strings_;
    LineDrawingSet line_drawing_;
    // What each CP437 byte is sent as, and whether in the line-drawing set.
    std::array<std::string, 256> glyph_bytes_;
    std::array<bool, 256> glyph_line_drawing_{};
    bool sgr0_ends_line_drawing_ = false;
    ScreenModel last_;
    // What the terminal shows: valid only once the screen was cleared and
    // drawn whole.
    decltype(ScreenModel::cells) drawn_{};
    bool drawn_valid_ = false;
    CellStyle style_{};
    bool style_known_ = false;
    bool in_line_drawing_ = false;   // valid with style_known_
    int cursor_row_ = -1, cursor_col_ = -1;   // -1: not known
    enum class Cursor { unknown, hidden, normal, block } cursor_ = Cursor::unknown;
};
