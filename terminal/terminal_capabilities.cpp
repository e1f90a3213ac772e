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

}  // namespace

std::string terminal_reset_bytes(int rows) {
    std::string bytes = output_of(capability("sgr0")) + output_of(capability("cnorm"));
    std::string leave = output_of(capability("rmcup"));
    if (leave.empty()) {
        const char* move = capability("cup");
        if (move) leave = output_of(tiparm(move, rows - 1, 0)) + "\r\n";
    }
    return bytes + leave;
}

bool terminal_can_address_cursor() { return capability("cup") != nullptr; }

bool terminal_has_attributes() { return capability("sgr0") != nullptr; }

PaintStrings paint_strings() {
    PaintStrings p;
    p.clear = output_of(capability("clear"));
    p.sgr0 = output_of(capability("sgr0"));
    p.bold = output_of(capability("bold"));
    p.blink = output_of(capability("blink"));
    p.reverse = output_of(capability("rev"));
    p.hide_cursor = output_of(capability("civis"));
    p.normal_cursor = output_of(capability("cnorm"));
    p.block_cursor = output_of(capability("cvvis"));
    const char* setaf = capability("setaf");
    const char* setab = capability("setab");
    for (int c = 0; c < 16; ++c) {
        if (setaf && c < tigetnum("colors")) p.foreground[c] = output_of(tiparm(setaf, c));
        if (setab && c < 8) p.background[c] = output_of(tiparm(setab, c));
    }
    // Kept as they are: their parameters are filled in at each use.
    for (auto [name, target] : {std::pair{"cup", &p.cup}, {"hpa", &p.hpa}, {"ech", &p.ech}})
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
