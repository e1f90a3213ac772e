// The display codes of the newsletter's format, as the BBS reads them: "@XY@"
// sets the text attribute (X the background, Y the foreground, hexadecimal),
// "@CLS@" clears the caller's screen, "@N@@PAUSE@" waits for the caller at
// the end of a page, and "@SYSTEM.BBSNAME@" stands for the board's name.
// Anything else that starts with "@" is plain text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace display_code {

// The longest code: a match never needs to look further ahead than this.
inline constexpr size_t longest = 16;

inline constexpr std::string_view clear_screen = "@CLS@";
inline constexpr std::string_view pause = "@N@@PAUSE@";
inline constexpr std::string_view board_name = "@SYSTEM.BBSNAME@";

enum class Kind { none, colour, clear_screen, pause, board_name };

struct Match {
    Kind kind = Kind::none;
    size_t length = 0;   // characters the code takes in the file
    uint8_t attr = 0;    // for a colour code
};

// The code at the start of `text` (which starts with "@"), given at most
// `longest` characters; Kind::none when the "@" is plain text.
Match match(std::string_view text);

}  // namespace display_code
