// The board's own display codes (display/display_codes.h), as the program
// writes them for its Wildcat board: "@XY@" sets the attribute (upper-case
// hexadecimal only, as Wildcat and the other packages that read the codes
// take them), "@CLS@" clears the screen, "@N@@PAUSE@" waits for the caller.
// Every "@" of the text is followed by a colour code, so that no "@1F@",
// "@CLS@" or "@USER@" of the news is read as a code.
#include "exports/dialect_export.h"

namespace {

char* wildcat_code(uint8_t attr, char* out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out[0] = '@', out[1] = kHex[attr >> 4], out[2] = kHex[attr & 15], out[3] = '@';
    return out + 4;
}

char* wildcat_attribute(int, uint8_t to, char* out) { return wildcat_code(to, out); }

uint8_t wildcat_written_attr(uint8_t attr, uint8_t&) { return attr; }

}  // namespace

const Dialect& wildcat_dialect() {
    static constexpr Dialect dialect{wildcat_attribute, wildcat_written_attr, "@CLS@", "@N@@PAUSE@", "@",
                                     wildcat_code, false};
    return dialect;
}
