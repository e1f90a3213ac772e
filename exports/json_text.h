// Strings as JSON writes them: quoted, with '"', '\' and control
// characters escaped, so that any board name or news text stays one valid
// string.
#pragma once

#include <string>
#include <string_view>

std::string json_string(std::string_view utf8);
