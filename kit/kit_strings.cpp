#include "kit/kit_strings.h"

void set_length(std::string& text, size_t length) { text.resize(length, ' '); }
