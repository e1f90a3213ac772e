#include "setup/unit_name.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace {

// The path's components, without empty ones and ".".
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(from, slash - from);
        if (!part.empty() && part != ".") parts.push_back(part);
        from = slash + 1;
    }
    return parts;
}

}  // namespace

std::string escaped_unit_path(const std::string& absolute_path) {
    std::vector<std::string> parts = components(absolute_path);
    if (parts.empty()) return "-";
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
    std::string out;
    for (size_t i = 0; i < joined.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(joined[i]);
        if (c == '/') {
            out += '-';
        } else if (std::isalnum(c) || c == ':' || c == '_' || (c == '.' && i > 0)) {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

std::string shell_word(const std::string& text) {
    bool plain = !text.empty();
    for (unsigned char c : text)
        if (!std::isalnum(c) && std::string("/._-:@%+=,").find(static_cast<char>(c)) == std::string::npos) plain = false;
    if (plain) return text;
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
