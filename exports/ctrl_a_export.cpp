// Synchronet's Ctrl-A codes, as its documentation gives them (Synchronet
// wiki, "Attribute (Ctrl-A) Codes", and the quick reference "Synchronet
// Color Codes"): Ctrl-A and one character. K R G Y B M C W set the
// foreground, 0 to 7 the background (in ANSI's colour order), H makes the
// foreground bright, I blinks (a bright background on an iCE terminal), N
// goes back to normal (light grey on black), L clears the screen, P pauses.
// Every control byte of the text is written as "?", so the text holds no
// Ctrl-A of its own.
#include "exports/dialect_export.h"

#include <array>

namespace {

// PC colour numbers (blue 1, red 4) to ANSI's (red 1, blue 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr char kForeground[] = "KRGYBMCW";

std::string ctrl_a_codes(uint8_t to) {
    std::string codes = "\x01N";
    codes += '\x01';
    codes += kForeground[kAnsiColour[to & 7]];
    if (to & 0x08) codes += "\x01H";
    if (to & 0x70) {
        codes += '\x01';
        codes += static_cast<char>('0' + kAnsiColour[to >> 4 & 7]);
    }
    if (to & 0x80) codes += "\x01I";
    return codes;
}

// Each attribute's codes, made once: a newsletter of a gigabyte changes
// colour millions of times.
char* ctrl_a_attribute(int, uint8_t to, char* out) {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int a = 0; a < 256; ++a) t[a] = ctrl_a_codes(static_cast<uint8_t>(a));
        return t;
    }();
    return out + table[to].copy(out, kCodeMost);
}

uint8_t ctrl_a_written_attr(uint8_t attr, uint8_t&) { return attr; }

char* no_breaker(uint8_t, char* out) { return out; }

}  // namespace

const Dialect& ctrl_a_dialect() {
    static const Dialect dialect{ctrl_a_attribute, ctrl_a_written_attr, "\x01L", "\x01P", 0, no_breaker};
    return dialect;
}
