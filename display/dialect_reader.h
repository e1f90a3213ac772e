// Readers of the display files of other BBS packages: each turns a file in
// its dialect into the board's own display format as it is read, front to
// back, in memory that does not grow with the file, so that the one scanner
// and everything behind it (the view, every export) take it unchanged.
//
// - PCBoard: "@X" and two upper-case hexadecimal digits (background, then
//   foreground), "@X00" saving the attribute and "@XFF" restoring it;
//   "@CLS@"; "@PAUSE@", "@MORE@" and "@WAIT@" end a page.
// - Synchronet's Ctrl-A codes: K R G Y B M C W the foreground (either
//   case), 0 to 7 the background, H bright, I blink, E a bright background
//   (the blink bit), N normal, L clear screen, P pause, Z the end of the
//   file; other Ctrl-A codes (cursor moves, pause counters) show nothing.
// - Pipe codes (Mystic, Renegade): |00 to |15 the foreground, |16 to |23
//   the background, |24 to |31 with blink; |CL clear screen, |PA pause; any
//   other "|" is text.
// - ANSI as art editors write it (ansi_reader.cpp).
//
// In every dialect a CR is dropped, a line feed ends the line, a tab goes to
// the next multiple of 8 and a Ctrl-Z ends the file (a SAUCE record follows
// it), as in the board's own files.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "display/board_text_writer.h"

enum class DisplayDialect { board, pcboard, ctrl_a, pipe, ansi };

// The dialect --from names ("wildcat", "pcboard", "ctrl-a", "pipe", "ansi").
std::optional<DisplayDialect> dialect_named(std::string_view name);
std::string_view dialect_name(DisplayDialect dialect);
// The names, for a message.
inline constexpr std::string_view kDialectNames = "wildcat, pcboard, ctrl-a, pipe or ansi";

class DialectReader {
public:
    virtual ~DialectReader() = default;
    // The next bytes of the file.
    virtual void feed(std::string_view bytes) = 0;
    // The file has ended.
    virtual void finish() = 0;
};

// A reader of `dialect` (not the board's own) writing to `out`; `utf8`: the
// file is UTF-8 text (utf8_glyphs.h), not CP437.
std::unique_ptr<DialectReader> make_dialect_reader(DisplayDialect dialect, BoardTextWriter& out, bool utf8 = false);
// The ANSI reader (ansi_reader.cpp).
std::unique_ptr<DialectReader> make_ansi_reader(BoardTextWriter& out, bool utf8);

// The dialect that the start of a file (`head`) is written in, counting
// each dialect's codes (the board's own weighing more: its colour codes
// twice, its pause code eight times); the board's own when none has more. `sauce_type`:
// the file type of a SAUCE record at the file's end (1 ANSI, 4 PCBoard),
// which decides for those two.
DisplayDialect detect_dialect(std::string_view head, std::optional<int> sauce_type = std::nullopt);
