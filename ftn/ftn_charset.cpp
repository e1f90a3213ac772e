#include "ftn/ftn_charset.h"

#include "kit/cp437.h"
#include "kit/outside_text.h"

FtnCharset ftn_charset(std::string_view chrs) {
    if (chrs.empty()) return FtnCharset::undeclared;
    for (std::string_view n : {"CP437", "IBMPC", "PC-8", "CP-437"})
        if (chrs == n) return FtnCharset::cp437;
    for (std::string_view n : {"LATIN-1", "ISO-8859-1", "LATIN1", "ISO8859-1", "CP819"})
        if (chrs == n) return FtnCharset::latin1;
    if (chrs == "UTF-8" || chrs == "UTF8") return FtnCharset::utf8;
    if (chrs == "ASCII" || chrs == "US-ASCII") return FtnCharset::ascii;
    return FtnCharset::unknown;
}

namespace {

void put_form(char32_t code_point, FtnText& out) {
    Cp437Form form = cp437_form(code_point);
    out.cp437 += form.bytes;
    if (form.replaced) ++out.replaced;
}

}  // namespace

FtnText ftn_text_to_cp437(std::string_view bytes, FtnCharset charset) {
    FtnText out;
    if (charset == FtnCharset::undeclared)
        charset = outside_encoding(bytes) == OutsideEncoding::utf8 ? FtnCharset::utf8 : FtnCharset::cp437;
    if (charset == FtnCharset::utf8) {
        OutsideTextConverter converter(OutsideEncoding::utf8);
        out.cp437 = converter.convert(bytes) + converter.finish();
        out.replaced = converter.replaced();
        // The converter keeps ASCII control characters as they are.
        for (char& c : out.cp437)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7F) c = '?', ++out.replaced;
        return out;
    }
    for (unsigned char c : bytes) {
        const bool control = (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F;
        if (control && charset == FtnCharset::cp437) {
            put_form(cp437_to_unicode(c), out);   // a glyph at a control position: its plain form
        } else if (control) {
            out.cp437 += "?";
            ++out.replaced;
        } else if (c < 0x80 || charset == FtnCharset::cp437) {
            out.cp437 += static_cast<char>(c);
        } else if (charset == FtnCharset::latin1) {
            put_form(c, out);   // Latin-1's bytes are its code points
        } else {
            out.cp437 += "?";
            ++out.replaced;
        }
    }
    return out;
}
