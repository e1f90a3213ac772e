// What a format may be asked for on the command line, as a value of its
// own: the command line fills it in, and a format reads it without knowing
// how the command line looks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The options an export may take, as flags, so that each format says which
// of them go with it.
namespace export_option {
inline constexpr unsigned utf8 = 1;       // --utf8
inline constexpr unsigned ice = 2;        // --ice
inline constexpr unsigned sauce = 4;      // --sauce, --no-sauce
inline constexpr unsigned font9 = 8;      // --font9
inline constexpr unsigned url = 16;       // --url URL
inline constexpr unsigned pages = 32;     // --pages N
inline constexpr unsigned self = 64;      // --self URL
inline constexpr unsigned lang = 128;     // --lang TAG
}  // namespace export_option

struct ExportOptions {
    bool utf8 = false;
    bool ice = false;
    bool font9 = false;
    std::optional<bool> sauce;              // --sauce / --no-sauce; unset: the format's default
    std::optional<std::string> url;         // --url URL
    std::optional<uint64_t> pages;          // --pages N
    std::optional<std::string> self;        // --self URL, or derived from --url and OUT
    std::optional<std::string> lang;        // --lang TAG
};
