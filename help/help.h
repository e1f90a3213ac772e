// The kit's help window: F1 shows a category of the help file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Defines the help: the help file, the key that opens the window (bound as a
// hot key), the window, text, cross-reference and selected cross-reference
// attributes, and a handler run once the window has opened. The path is kept
// in upper case for messages; the file is opened with its real spelling.
// Returns 0 on success.
int define_help(const std::string& help_file, uint16_t help_key, uint8_t window_attr, uint8_t text_attr,
                uint8_t reference_attr, uint8_t selected_attr, std::function<void()> on_open);

// The category that the help key shows. Returns 0 on success.
int set_help_category(int category);
