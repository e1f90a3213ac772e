// `varnok-view --check --for PACKAGE FILE`: reads FILE in the display codes
// of that package (Synchronet's Ctrl-A codes, Mystic's and Renegade's pipe
// codes, PCBoard's @X codes, ENiGMA's ANSI art) as that package shows it,
// and reports, like --check, what would show wrong there: codes the package
// reads that the text did not mean (Synchronet's @ codes, MCI codes),
// colour codes it does not read (lower-case hexadecimal, pipe colours past
// 31), colour lost at a line end, rows wider than 79 columns at the
// character that reaches the 80th, pages taller than 24 rows, text after
// the last pause, no pause at all. One pass, on the calling thread.
// (The board's own codes, --for wildcat, are what plain --check reads.)
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "viewer/display_check.h"

// False (errno set) when the file cannot be opened or a read fails; false
// with errno 0 for a package that has no reading here.
bool check_package_file(const std::string& path, std::string_view package,
                        const std::function<void(const Finding&)>& report);
