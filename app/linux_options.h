// The two options every Linux user tries first, answered before the program
// takes the terminal: --help prints a short usage, --version the version.
// The DOS switches (/Q, /I, /H) are not touched here.
#pragma once

#include <optional>
#include <string>
#include <vector>

// When `args` (argument 0 first) is "--help" or "--version" alone, the text
// to print on standard output; the program then ends with exit code 0.
std::optional<std::string> linux_option_answer(const std::vector<std::string>& args);
