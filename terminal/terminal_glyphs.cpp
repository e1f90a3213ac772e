#include "terminal/terminal_glyphs.h"

#include <string_view>

#include "kit/cp437.h"

namespace {

// Stand-ins for 0x00 to 0x1F (the PC's symbols) and for 0x80 to 0xFF, in
// byte order: letters lose their accents, lines and corners become "-",
// "=", "|" and "+", shades and blocks ":", "%" and "#".
constexpr std::string_view kLowStandIns = " oov***.#o#mfdd*><|!PS_|^v><L-^v";
constexpr std::string_view kHighStandIns =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    ":%#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8feU"
    "=+><()/~o..vn2# ";
static_assert(kLowStandIns.size() == 32 && kHighStandIns.size() == 128);

}  // namespace

char ascii_stand_in(unsigned char byte) {
    if (byte < 0x20) return kLowStandIns[byte];
    if (byte == 0x7F) return '^';
    if (byte < 0x80) return static_cast<char>(byte);
    return kHighStandIns[byte - 0x80];
}

GlyphTable make_glyph_table() {
    GlyphTable table{};
    for (int b = 0; b < 256; ++b) {
        auto shown = static_cast<wchar_t>(cp437_to_unicode(static_cast<unsigned char>(b)));
        if (wcwidth(shown) != 1) shown = static_cast<wchar_t>(ascii_stand_in(static_cast<unsigned char>(b)));
        table[b] = shown;
    }
    return table;
}
