// The kit's small string helpers.
#pragma once

#include <string>

// Pads with blanks or cuts to exactly `length` characters.
void set_length(std::string& text, size_t length);
