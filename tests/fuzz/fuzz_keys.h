// Key sequences from fuzz bytes, for the targets that type on the headless
// terminal: below 0x80 a byte is that character, 0x80 to 0xFE one of the
// PC keys the program gives a meaning to, and 0xFF with the next two bytes
// any key code at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/key_codes.h"

inline std::vector<uint16_t> fuzz_keys(const uint8_t* data, size_t size) {
    static constexpr uint16_t kKeys[] = {
        key::esc,       key::enter,     key::ctrl_enter, key::backspace,  key::ctrl_backspace, key::tab,
        key::shift_tab, key::f1,        key::f4,         key::alt_x,      key::home,           key::up,
        key::pgup,      key::left,      key::right,      key::end,        key::down,           key::pgdn,
        key::ins,       key::del,       key::ctrl_left,  key::ctrl_right, key::ctrl_end,       key::ctrl_home,
        key::ctrl_r,    key::ctrl_t,    key::ctrl_u,     key::ctrl_y,
    };
    std::vector<uint16_t> keys;
    for (size_t i = 0; i < size; ++i) {
        uint8_t b = data[i];
        if (b < 0x80)
            keys.push_back(key::for_char(static_cast<char>(b)));
        else if (b < 0xFF)
            keys.push_back(kKeys[(b - 0x80) % (sizeof kKeys / sizeof kKeys[0])]);
        else if (i + 2 < size) {
            keys.push_back(static_cast<uint16_t>(data[i + 1] << 8 | data[i + 2]));
            i += 2;
        }
    }
    return keys;
}
