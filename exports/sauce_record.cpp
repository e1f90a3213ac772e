#include "exports/sauce_record.h"

#include <cstdio>

namespace {

// A text field: CP437 characters padded with `pad`; a control byte (which
// a reader would act on, or take for the end of the field) becomes "?".
void put_field(std::string& out, std::string_view text, size_t width, char pad) {
    std::string field(text.substr(0, width));
    for (char& c : field)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    field.resize(width, pad);
    out += field;
}

void put_le(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

std::string sauce_record(const SauceFields& f) {
    std::string out = "\x1A";
    out += "SAUCE00";
    put_field(out, f.title, 35, ' ');
    put_field(out, "", 20, ' ');   // author
    put_field(out, "", 20, ' ');   // group
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", f.date.year % 10000, f.date.month % 100, f.date.day % 100);
    out.append(date, 8);
    put_le(out, f.file_size, 4);
    out += '\x01';                 // data type: character
    out += '\x01';                 // file type: ANSi
    put_le(out, f.columns, 2);     // TInfo1: width
    put_le(out, f.rows, 2);        // TInfo2: height
    put_le(out, 0, 2);
    put_le(out, 0, 2);
    out += '\0';                   // no comment lines
    out += static_cast<char>(f.ice ? 0x01 : 0x00);   // TFlags: bit 0 iCE
    put_field(out, kSauceFont, 22, '\0');
    return out;
}
