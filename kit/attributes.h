// PC text attributes by name: background in the high nibble, foreground in
// the low nibble. Only the ones the program's screens use are named.
#pragma once

#include <cstdint>

namespace attr {

inline constexpr uint8_t black_on_black = 0x00;
inline constexpr uint8_t grey_on_black = 0x07;
inline constexpr uint8_t light_cyan_on_black = 0x0B;
inline constexpr uint8_t bright_white_on_blue = 0x1F;
inline constexpr uint8_t bright_white_on_cyan = 0x3F;
inline constexpr uint8_t grey_on_red = 0x47;
inline constexpr uint8_t yellow_on_red = 0x4E;
inline constexpr uint8_t bright_white_on_red = 0x4F;
inline constexpr uint8_t light_red_on_magenta = 0x5C;
inline constexpr uint8_t bright_white_on_magenta = 0x5F;
inline constexpr uint8_t bright_white_on_brown = 0x6F;
inline constexpr uint8_t black_on_grey = 0x70;
inline constexpr uint8_t blue_on_grey = 0x71;
inline constexpr uint8_t red_on_grey = 0x74;
inline constexpr uint8_t yellow_on_grey = 0x7E;
inline constexpr uint8_t bright_white_on_grey = 0x7F;

}  // namespace attr
