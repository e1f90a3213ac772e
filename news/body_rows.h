// How a news line fills the body lines of a page: 72 columns each, the text
// going on in the next body line where it is wider, so that no character is
// lost.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kBodyColumns = 72;

// The text of each body line that the CP437 news line `line` fills, each
// padded with blanks to 72 columns on the caller's screen. A tab goes on to
// the next multiple of 8 columns; a colour code "@XY@" takes no column (so
// a row holding codes has more bytes than columns), and the colour in force
// where a line is broken starts the next row again. A line is broken at its
// last blank within the 72 columns where there is one (that blank and those
// that follow it go), otherwise after the 72nd column. The line end, and the
// text after a NUL byte, are no part of the text.
//
// News text never forms the format's other codes: an "@" that starts a word
// closed by "@" ("@CLS@", "@SYSTEM.BBSNAME@", "@N@@PAUSE@", a code of the
// BBS's) is followed by the colour code in force, which changes nothing, so
// that the BBS shows the word as text and no news line ends a page. A
// control byte is shown as "?".
std::vector<std::string> body_rows(std::string_view line);
