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
