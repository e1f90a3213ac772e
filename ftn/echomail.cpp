#include "ftn/echomail.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>

namespace {

constexpr char kKludge = '\x01';
// An origin line is at most 79 characters, its address included.
constexpr size_t kOriginLineMost = 79;
constexpr std::string_view kOriginStart = " * Origin: ";

std::string tzutc(const std::tm& t) {
    const long minutes = std::clamp(t.tm_gmtoff / 60, -24L * 60, 24L * 60);
    char text[32];
    // FTS-4008: no sign for an offset east of UTC.
    std::snprintf(text, sizeof text, "%s%02ld%02ld", minutes < 0 ? "-" : "", std::labs(minutes) / 60,
                  std::labs(minutes) % 60);
    return text;
}

bool starts_with_upper(std::string_view line, std::string_view prefix) {
    if (line.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != prefix[i]) return false;
    return true;
}

std::string upper_word(std::string_view text) {
    size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return "";
    std::string word(text.substr(start, text.find(' ', start) - start));
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

PackedMessage echomail_message(const EchomailPost& post) {
    const std::string address = ftn_address_text(post.from);
    std::string text = "AREA:" + post.area + "\r";
    char serial[16];
    std::snprintf(serial, sizeof serial, "%08x", static_cast<unsigned>(post.serial));
    text += std::string(1, kKludge) + "MSGID: " + address + " " + serial + "\r";
    text += std::string(1, kKludge) + "TZUTC: " + tzutc(post.time) + "\r";
    text += std::string(1, kKludge) + "CHRS: CP437 2\r";
    text += std::string(1, kKludge) + "PID: " + post.program + "\r";
    for (const std::string& line : post.lines) text += line + "\r";
    text += "--- " + post.program + "\r";
    const std::string tail = " (" + address + ")";
    std::string origin = std::string(kOriginStart) + post.origin;
    origin.resize(std::min(origin.size(), kOriginLineMost - std::min(tail.size(), kOriginLineMost)));
    text += origin + tail + "\r";
    text += "SEEN-BY: " + ftn_net_node_text(post.from) + "\r";
    text += std::string(1, kKludge) + "PATH: " + ftn_net_node_text(post.from) + "\r";

    PackedMessage m;
    m.from = post.from;
    m.to = post.from;   // echomail goes to no one node: the packet says where it travels
    m.date_time = fts_date_time(post.time);
    m.to_name = post.to_name;
    m.from_name = post.from_name;
    m.subject = post.subject;
    m.text = std::move(text);
    return m;
}

uint32_t echomail_serial(std::string_view area, std::string_view text) {
    // FNV-1a over the area's tag, a separator and the text.
    uint32_t hash = 0x811C9DC5u;
    auto add = [&](std::string_view bytes) {
        for (unsigned char c : bytes) hash = (hash ^ c) * 0x01000193u;
    };
    add(area);
    add(std::string_view("\0", 1));
    add(text);
    return hash;
}

EchomailReading read_echomail_text(std::string_view text) {
    EchomailReading r;
    std::vector<std::string> lines;
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        size_t end = text.find('\r', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // A line feed after the CR belongs to the CR (some editors add one).
        if (at < text.size() && text[at] == '\n') ++at;
        if (!line.empty() && line.front() == '\n') line.remove_prefix(1);
        if (first && starts_with_upper(line, "AREA:")) {
            r.area = std::string(line.substr(5));
            while (!r.area.empty() && r.area.back() == ' ') r.area.pop_back();
            first = false;
            continue;
        }
        first = false;
        if (!line.empty() && line.front() == kKludge) {
            std::string_view k = line.substr(1);
            if (starts_with_upper(k, "MSGID:")) {
                std::string_view v = k.substr(6);
                v.remove_prefix(std::min(v.find_first_not_of(' '), v.size()));
                r.msgid = std::string(v);
            } else if (starts_with_upper(k, "CHRS:") || starts_with_upper(k, "CHARSET:")) {
                r.charset = upper_word(k.substr(k.find(':') + 1));
            } else if (starts_with_upper(k, "CODEPAGE:") && r.charset.empty()) {
                r.charset = "CP" + upper_word(k.substr(9));
            }
            continue;
        }
        if (starts_with_upper(line, "SEEN-BY:")) continue;
        lines.emplace_back(line);
    }
    // The origin line, the tearline before it, and what follows them are the
    // message's signature: the last origin line ends the text.
    for (size_t i = lines.size(); i-- > 0;) {
        if (lines[i].starts_with(kOriginStart.substr(0, kOriginStart.size() - 1))) {
            lines.resize(i);
            if (!lines.empty() && (lines.back() == "---" || lines.back().starts_with("--- "))) lines.pop_back();
            break;
        }
    }
    if (!lines.empty() && (lines.back() == "---" || lines.back().starts_with("--- "))) lines.pop_back();
    while (!lines.empty() && is_blank(lines.back())) lines.pop_back();
    size_t lead = 0;
    while (lead < lines.size() && is_blank(lines[lead])) ++lead;
    r.lines.assign(lines.begin() + static_cast<long>(lead), lines.end());
    return r;
}
