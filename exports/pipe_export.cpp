// The pipe colour codes of Mystic (its "Display Codes" documentation, the
// Text Color MCI codes and the screen codes), also read by Renegade and
// Talisman, and by Synchronet with Renegade codes on: "|" and two
// characters. |00 to |15 set the foreground, |16 to |23 the background,
// |24 to |31 the background with blink (a bright background on an iCE
// terminal); |CL clears the screen and |PA pauses with the more prompt.
//
// Synchronet goes back to light grey at every line end of a file with
// Renegade codes in it, so each row states its colours again.
//
// A "|" of the text is followed by a colour code, so that no "|05" or
// "|UH" of the news is read as a code; so is a "%" (Renegade's MCI codes:
// "%UN", "%PA", "%DFfile%") and an "@" (its older MCI codes, and
// Synchronet's "@" codes when it shows the file). ENiGMA reads "||" in its
// pipe strings as one "|", so there "|05" shows as "|0705": no escape reads
// alike in both, and ENiGMA's art is written as ANSI instead.
#include "exports/dialect_export.h"

namespace {

char* pipe_code(int n, char* out) {
    out[0] = '|', out[1] = static_cast<char>('0' + n / 10), out[2] = static_cast<char>('0' + n % 10);
    return out + 3;
}

char* pipe_attribute(int from, uint8_t to, char* out) {
    if (from < 0 || (from & 0x0F) != (to & 0x0F)) out = pipe_code(to & 0x0F, out);
    if (from < 0 || (from & 0xF0) != (to & 0xF0)) out = pipe_code(16 + (to >> 4), out);
    return out;
}

uint8_t pipe_written_attr(uint8_t attr, uint8_t&) { return attr; }

char* pipe_breaker(uint8_t attr, char* out) { return pipe_code(attr & 0x0F, out); }

}  // namespace

const Dialect& pipe_dialect() {
    static constexpr Dialect dialect{pipe_attribute, pipe_written_attr, "|CL", "|PA", "|%@", pipe_breaker, true};
    return dialect;
}
