// PCBoard's display codes, as its manual (PCBoard 15.3, "@X Color Codes" and
// the "@ Macros" list) gives them: "@X" and two hexadecimal digits,
// background then foreground as in a PC attribute, background 8 to F
// blinking; "@CLS@" clears the screen; "@WAIT@" shows the prompt and waits
// for Enter ("@PAUSE@" goes on by itself after 10 seconds, before the
// caller has read the page). "@X00" saves the attribute and
// "@XFF" restores the saved one, so those two attributes cannot be written
// as themselves: black on black shows nothing but black, and is written as
// a blank in light grey on black (@X07); blinking white on light grey is
// written as @X7F, without its blink.
#include "exports/dialect_export.h"

namespace {

char* pcboard_code(uint8_t attr, char* out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out[0] = '@', out[1] = 'X', out[2] = kHex[attr >> 4], out[3] = kHex[attr & 15];
    return out + 4;
}

char* pcboard_attribute(int, uint8_t to, char* out) { return pcboard_code(to, out); }

uint8_t pcboard_written_attr(uint8_t attr, uint8_t& ch) {
    if (attr == 0x00) {
        ch = 0;   // every cell of it a blank
        return 0x07;
    }
    return attr == 0xFF ? 0x7F : attr;
}

}  // namespace

const Dialect& pcboard_dialect() {
    // Every "@" of the text is followed by a colour code, so that no "@X1F"
    // or "@MACRO@" of the news is read as a code.
    static constexpr Dialect dialect{pcboard_attribute, pcboard_written_attr, "@CLS@", "@WAIT@", "@",
                                     pcboard_code, false};
    return dialect;
}
