// Synchronet's Ctrl-A codes, as its documentation gives them (Synchronet
// wiki, "Attribute (Ctrl-A) Codes") and as its display routine reads them:
// Ctrl-A and one character. K R G Y B M C W set the foreground, 0 to 7 the
// background (in ANSI's colour order), H makes the foreground bright, I
// blinks, E makes the background bright (an iCE colour, what Synchronet's
// own converter writes for one), N goes back to normal (light grey on
// black), L clears the screen, P pauses, Q sets the count of rows since the
// last pause back to 0.
//
// Synchronet pauses by itself at a clear screen when a row was counted
// since the last pause; every page but the last ends with its pause, so
// each page starts with Ctrl-A Q Ctrl-A L: each page break asks the caller
// once.
//
// Every control byte of the text is written as "?", so the text holds no
// Ctrl-A (or Ctrl-C, a WWIV colour) of its own. Synchronet expands "@...@"
// codes in display files (some run a module or show another file), and
// with the sysop's extra attribute codes on it reads PCBoard's "@X1F",
// Wildcat's "@1F@", Renegade's "|05" and Celerity's "|c" too: every "@" and
// "|" of the text is followed by the codes of the attribute in force, which
// change nothing and leave no code to read.
#include "exports/dialect_export.h"
#include "kit/pc_colours.h"

#include <array>

namespace {

constexpr char kForeground[] = "KRGYBMCW";

std::string ctrl_a_codes(uint8_t to, bool ice) {
    std::string codes = "\x01N";
    codes += '\x01';
    codes += kForeground[kAnsiColourOrder[to & 7]];
    if (to & 0x08) codes += "\x01H";
    if (to & 0x70) {
        codes += '\x01';
        codes += static_cast<char>('0' + kAnsiColourOrder[to >> 4 & 7]);
    }
    if (to & 0x80) codes += ice ? "\x01" "E" : "\x01" "I";
    return codes;
}

// Each attribute's codes, made once: a newsletter of a gigabyte changes
// colour millions of times.
template <bool Ice>
char* ctrl_a_attribute(int, uint8_t to, char* out) {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int a = 0; a < 256; ++a) t[a] = ctrl_a_codes(static_cast<uint8_t>(a), Ice);
        return t;
    }();
    return out + table[to].copy(out, kCodeMost);
}

template <bool Ice>
char* ctrl_a_breaker(uint8_t attr, char* out) {
    return ctrl_a_attribute<Ice>(-1, attr, out);
}

uint8_t ctrl_a_written_attr(uint8_t attr, uint8_t&) { return attr; }

template <bool Ice>
constexpr Dialect kCtrlA{ctrl_a_attribute<Ice>, ctrl_a_written_attr, "\x01Q\x01L", "\x01P", "@|",
                         ctrl_a_breaker<Ice>, false};

}  // namespace

const Dialect& ctrl_a_dialect(bool ice) { return ice ? kCtrlA<true> : kCtrlA<false>; }
