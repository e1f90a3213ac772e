// The web page templates a new board starts with: the samples of the
// project's docs/, built into the program so that it needs no file besides
// itself.
#pragma once

#include <string_view>

extern const std::string_view kStartTemplateText;  // VKSTART.HTM
extern const std::string_view kEndTemplateText;    // VKEND.HTM
