#include "ftn/ftn_address.h"

#include <charconv>

namespace {

// A decimal number that fits in 16 bits, up to the character `end` (or the
// end of the text when `end` is 0); moves `text` past it and `end`.
std::optional<uint16_t> take_number(std::string_view& text, char end) {
    size_t stop = end ? text.find(end) : text.size();
    if (stop == std::string_view::npos || stop == 0) return std::nullopt;
    unsigned value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + stop, value);
    if (ec != std::errc() || p != text.data() + stop || value > 0xFFFF) return std::nullopt;
    text.remove_prefix(end ? stop + 1 : stop);
    return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<FtnAddress> parse_ftn_address(std::string_view text) {
    FtnAddress a;
    std::optional<uint16_t> zone = take_number(text, ':');
    std::optional<uint16_t> net = zone ? take_number(text, '/') : std::nullopt;
    if (!net || *zone == 0 || *net == 0) return std::nullopt;
    bool has_point = text.find('.') != std::string_view::npos;
    std::optional<uint16_t> node = take_number(text, has_point ? '.' : '\0');
    if (!node) return std::nullopt;
    std::optional<uint16_t> point = has_point ? take_number(text, '\0') : uint16_t{0};
    if (!point || !text.empty()) return std::nullopt;
    a.zone = *zone, a.net = *net, a.node = *node, a.point = *point;
    return a;
}

std::string ftn_address_text(const FtnAddress& a) {
    std::string text = std::to_string(a.zone) + ":" + ftn_net_node_text(a);
    if (a.point) text += "." + std::to_string(a.point);
    return text;
}

std::string ftn_net_node_text(const FtnAddress& a) { return std::to_string(a.net) + "/" + std::to_string(a.node); }
