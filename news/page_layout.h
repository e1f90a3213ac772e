// The lines of a newsletter page as the BBS shows them: display codes
// (display/display_codes.h; a line that holds the pause code ends a page)
// and CP437 box characters, each line 79 columns wide on the caller's screen.
#pragma once

#include <string>
#include <string_view>

namespace page_layout {

// Lines 1 to 7 of a new page in colour scheme 0, 1 or 2: the clear-screen
// line, the presents line (its colour code names the scheme), the title line
// with the date stamp, the three banner lines and the top border.
std::string page_header(int scheme, const std::string& date_stamp);

// The bottom border and the pause line.
const std::string& page_footer();

// A body line: exactly 72 columns of news text inside the frame.
std::string body_line(std::string_view text72);

}  // namespace page_layout
