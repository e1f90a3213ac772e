// The help window: what the help key shows, from open to close.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "help/help_page.h"

struct HelpSettings {
    std::string path;        // as given, opened with its real spelling
    std::string shown_path;  // in upper case, for "Help file not found:  "
    HelpAttrs attrs;
    std::function<void()> on_open;
    std::optional<int> category;
};

// Window geometry (screen coordinates, border included) and the page label's
// place in the bottom border, counted from the window's left border column.
inline constexpr int kHelpTop = 3, kHelpLeft = 8, kHelpBottom = 21, kHelpRight = 71;
inline constexpr int kHelpLabelColumn = 52;

// Opens the help window with every hot key of the run suspended, shows the
// category's first page, lets the operator page and follow references until
// ESC, then closes it and gives the hot keys and the cursor back.
void run_help_window(const HelpSettings& settings);
