// Text as XML character data and attribute values: "&", "<", ">" and '"'
// escaped. The text handed in is UTF-8 without control characters (the
// exports make it so), so what comes out is well-formed whatever the
// newsletter's bytes were.
#pragma once

#include <string>
#include <string_view>

std::string xml_escaped(std::string_view utf8);

// True when `text` is UTF-8 that XML 1.0 may hold as it is: well-formed
// sequences, no control characters, no U+FFFE or U+FFFF.
bool xml_safe(std::string_view text);
