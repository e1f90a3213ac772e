#include "display/utf8_glyphs.h"

#include "kit/cp437.h"
#include "kit/outside_text.h"

size_t take_utf8_glyph(std::string_view s, bool final, std::string& cp437) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    size_t need;
    char32_t code;
    if (lead >= 0xC2 && lead <= 0xDF) need = 1, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) need = 2, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) need = 3, code = lead & 0x07;
    else return cp437 += '?', 1;
    for (size_t k = 1; k <= need; ++k) {
        if (k == s.size()) {
            if (!final) return 0;
            cp437 += '?';
            return s.size();
        }
        if ((byte(k) & 0xC0) != 0x80) return cp437 += '?', k;
        code = code << 6 | (byte(k) & 0x3F);
    }
    // Overlong forms, surrogates and what lies past U+10FFFF are no characters.
    const bool valid = !(need == 2 && code < 0x800) && !(need == 3 && code < 0x10000) &&
                       !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF;
    unsigned char glyph;
    if (!valid) cp437 += '?';
    else if (cp437_byte_of(code, glyph)) cp437 += static_cast<char>(glyph);
    else cp437 += cp437_form(code).bytes;
    return need + 1;
}
