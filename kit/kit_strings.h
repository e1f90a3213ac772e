// The kit's small string helpers.
#pragma once

#include <string>

// Removes every occurrence of `what` from `text` (case counts); the search
// goes on from the place of each deletion.
void delete_substring(std::string& text, const std::string& what);
// Removes trailing white space.
void trim_right(std::string& text);
// Pads with blanks or cuts to exactly `length` characters.
void set_length(std::string& text, size_t length);
