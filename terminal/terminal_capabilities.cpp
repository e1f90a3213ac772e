#include "terminal/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

namespace {

std::string* capability_target = nullptr;

int append_to_target(int c) {
    capability_target->push_back(static_cast<char>(c));
    return c;
}

const char* capability(const char* name) {
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// A capability's bytes with its padding worked out, ready for write().
std::string output_of(const char* value) {
    if (!value) return {};
    std::string bytes;
    capability_target = &bytes;
    tputs(value, 1, append_to_target);
    capability_target = nullptr;
    return bytes;
}

std::string output_of_capability(const char* name) { return output_of(capability(name)); }

}  // namespace

std::string terminal_reset_bytes() {
    std::string bytes = output_of_capability("sgr0") + output_of_capability("rmacs") + output_of_capability("cnorm");
    return bytes + (terminal_has_alternate_screen() ? output_of_capability("rmcup") : clear_screen_bytes());
}

bool terminal_can_address_cursor() { return capability("cup") != nullptr; }

bool terminal_has_attributes() { return capability("sgr0") != nullptr; }

bool terminal_has_alternate_screen() {
    const char* enter = capability("smcup");
    return enter && *enter;
}

std::string clear_screen_bytes() {
    std::string bytes = output_of_capability("clear");
    if (bytes.empty()) bytes = cursor_to_bytes(0, 0) + output_of_capability("ed");
    return bytes;
}

std::string cursor_to_bytes(int row, int col) {
    const char* move = capability("cup");
    return move ? output_of(tiparm(move, row, col)) : std::string();
}

LineDrawingSet line_drawing_set() {
    LineDrawingSet set;
    const char* pairs = capability("acsc");
    set.start = output_of_capability("smacs");
    if (!pairs || set.start.empty()) return set;
    for (const char* p = pairs; p[0] && p[1]; p += 2) {
        const auto key = static_cast<unsigned char>(p[0]);
        if (key >= 128 || set.keys.find(static_cast<char>(key)) != std::string::npos) continue;
        set.keys.push_back(static_cast<char>(key));
        set.byte_for[key] = p[1];
    }
    set.end = output_of_capability("rmacs");
    set.enable = output_of_capability("enacs");
    return set;
}

PaintStrings paint_strings() {
    PaintStrings p;
    p.clear = clear_screen_bytes();
    p.sgr0 = output_of_capability("sgr0");
    p.bold = output_of_capability("bold");
    p.blink = output_of_capability("blink");
    p.reverse = output_of_capability("rev");
    p.hide_cursor = output_of_capability("civis");
    p.normal_cursor = output_of_capability("cnorm");
    p.block_cursor = output_of_capability("cvvis");
    // Kept as they are: their parameters are filled in at each use.
    for (auto [name, target] : {std::pair{"cup", &p.cup}, {"hpa", &p.hpa}, {"ech", &p.ech}, {"setaf", &p.setaf},
                                {"setab", &p.setab}})
        if (const char* value = capability(name)) *target = value;
    p.wraps_at_once = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    p.erases_in_colour = tigetflag("bce") > 0;
    return p;
}

std::string with_parameters(const std::string& capability, int first, int second) {
    if (capability.empty()) return {};
    const char* filled = tiparm(capability.c_str(), first, second);
    if (!filled) return {};
    return cur_term ? output_of(filled) : std::string(filled);
}
