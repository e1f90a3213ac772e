// The display codes of the newsletter's format, as the BBS reads them: "@XY@"
// sets the text attribute (X the background, Y the foreground, hexadecimal),
// "@CLS@" clears the caller's screen, "@N@@PAUSE@" waits for the caller at
// the end of a page, and "@SYSTEM.BBSNAME@" stands for the board's name.
// Anything else that starts with "@" is plain text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace display_code {

// The longest code: a match never needs to look further ahead than this.
inline constexpr size_t longest = 16;

inline constexpr std::string_view clear_screen = "@CLS@";
inline constexpr std::string_view pause = "@N@@PAUSE@";
inline constexpr std::string_view board_name = "@SYSTEM.BBSNAME@";

// Hexadecimal digits' values, -1 for other bytes.
inline constexpr std::array<int8_t, 256> hex_value = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (int c = 0; c < 10; ++c) t['0' + c] = static_cast<int8_t>(c);
    for (int c = 0; c < 6; ++c) t['A' + c] = t['a' + c] = static_cast<int8_t>(10 + c);
    return t;
}();

// The attribute that the colour code at `p` (4 characters readable) sets,
// -1 when none starts there. Colour codes are most of the codes in a
// newsletter: every reader of the format tells them this way first.
constexpr int colour_at(const uint8_t* p) {
    if (p[0] != '@' || p[3] != '@' || hex_value[p[1]] < 0 || hex_value[p[2]] < 0) return -1;
    return hex_value[p[1]] << 4 | hex_value[p[2]];
}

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
