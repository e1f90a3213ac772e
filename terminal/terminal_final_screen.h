// The last 80 x 25 screen written into the shell's normal screen after the
// program has left the alternate screen, so that a box meant to stay (the
// usage box, an error box) stays readable: the characters in the locale's
// encoding, the colours as SGR sequences, each row ended by a reset and a
// newline (plain text where the terminal has no attributes), the
// terminal's line-drawing characters in its own set. Blank cells on black at
// the end of a row are left out.
#pragma once

#include <string>

#include "kit/screen_model.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_glyphs.h"

std::string final_screen_text(const ScreenModel& screen, ColourDepth depth, const GlyphTable& glyphs,
                              const LineDrawingSet& line_drawing);
