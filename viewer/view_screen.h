// The caller's 80 x 25 screen at a place in the newsletter. A page that fits
// shows whole, with the "more" prompt where its pause code is; a longer page
// shows 24 rows at a time with the prompt on the bottom row, as the BBS
// pauses a caller's screen when it is full, and its last 25 rows with the
// prompt at the pause code.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/screen_model.h"
#include "display/display_document.h"

inline constexpr std::string_view kMorePrompt = "-- More --  (Space/PgDn: next  PgUp: back  Q: quit)";
// The prompt on the last screen of the last page: nothing follows.
inline constexpr std::string_view kEndPrompt = "-- End --  (PgUp: back  Home: first page  Q: quit)";
inline constexpr uint8_t kMorePromptAttr = 0x0E;   // yellow on black

struct ViewPlace {
    uint64_t page = 0;
    uint64_t top = 0;   // the first row of the page on the screen
    bool operator==(const ViewPlace&) const = default;
};

// The highest first row of a page: its last screen.
uint64_t last_top(const PageSummary& page);

ScreenModel view_screen(DisplayDocument& document, const ViewPlace& place);
