// What XML may hold as it is. The exports hand the feed UTF-8 without
// control characters, escaped with kit/markup_text.h, so that what comes out
// is well-formed whatever the newsletter's bytes were.
#pragma once

#include <string>
#include <string_view>

// True when `text` is UTF-8 that XML 1.0 may hold as it is: well-formed
// sequences, no control characters, no U+FFFE or U+FFFF.
bool xml_safe(std::string_view text);
