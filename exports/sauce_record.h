// The SAUCE record that ends an ANSI art file: 128 bytes after a Ctrl-Z,
// read by art tools and BBS viewers for the title, the date, the width and
// height in characters, the font and the iCE flag (SGR 5 as a bright
// background rather than blink). Layout as the SAUCE 00 standard gives it:
// https://www.acid.org/info/sauce/sauce.htm
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exports/page_date.h"

struct SauceFields {
    std::string title;       // CP437, cut at 35 bytes; control bytes written as "?"
    NewsDate date;
    uint32_t file_size = 0;  // bytes before the Ctrl-Z
    uint16_t columns = 80;
    uint16_t rows = 0;       // at most 65535: a longer export says 65535
    bool ice = false;
};

inline constexpr size_t kSauceSize = 128;
inline constexpr std::string_view kSauceFont = "IBM VGA";

// The Ctrl-Z and the record, 129 bytes.
std::string sauce_record(const SauceFields& fields);
