// The PC's 16 text colours as the VGA shows them, and how an attribute byte
// splits into them: foreground in the low nibble, background in bits 4 to 6,
// bit 7 blink.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::array<uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

inline constexpr int foreground_of(uint8_t attr) { return attr & 0x0F; }
inline constexpr int background_of(uint8_t attr) { return attr >> 4 & 0x07; }
inline constexpr bool blinks(uint8_t attr) { return (attr & 0x80) != 0; }

// The PC's colour number (blue 1, red 4) as an ANSI colour number (red 1,
// blue 4), and back: the order swaps red and blue, so the table is its own
// inverse.
inline constexpr std::array<int, 8> kAnsiColourOrder = {0, 4, 2, 6, 1, 5, 3, 7};
