#include "display/display_codes.h"

namespace display_code {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

Match match(std::string_view text) {
    if (text.size() >= 4 && text[0] == '@' && text[3] == '@') {
        int background = hex_value(text[1]), foreground = hex_value(text[2]);
        if (background >= 0 && foreground >= 0)
            return {Kind::colour, 4, static_cast<uint8_t>(background << 4 | foreground)};
    }
    if (text.starts_with(clear_screen)) return {Kind::clear_screen, clear_screen.size(), 0};
    if (text.starts_with(pause)) return {Kind::pause, pause.size(), 0};
    if (text.starts_with(board_name)) return {Kind::board_name, board_name.size(), 0};
    return {};
}

}  // namespace display_code
