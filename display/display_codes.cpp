#include "display/display_codes.h"

namespace display_code {

Match match(std::string_view text) {
    if (text.size() >= 4)
        if (int attr = colour_at(reinterpret_cast<const uint8_t*>(text.data())); attr >= 0)
            return {Kind::colour, 4, static_cast<uint8_t>(attr)};
    if (text.starts_with(clear_screen)) return {Kind::clear_screen, clear_screen.size(), 0};
    if (text.starts_with(pause)) return {Kind::pause, pause.size(), 0};
    if (text.starts_with(board_name)) return {Kind::board_name, board_name.size(), 0};
    return {};
}

}  // namespace display_code
