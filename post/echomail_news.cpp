#include "post/echomail_news.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "dosfs/file_error.h"
#include "ftn/bounded_read.h"
#include "ftn/echomail.h"
#include "ftn/ftn_charset.h"
#include "ftn/id_record.h"
#include "ftn/packet.h"

namespace {

// The longest run of letters between two "@" that could be a display code.
constexpr size_t kLongestCode = 40;

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool is_code_character(unsigned char c) { return std::isalnum(c) || c == '.' || c == '_' || c == ':' || c == '-'; }

// Text from another board must not act in the display file: an "@" that
// opens what a BBS would read as a display code ("@CLS@", "@0E@",
// "@USER@") is written as "(at)", so the code shows as the words it was.
std::string without_display_codes(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '@') {
            size_t j = i + 1;
            while (j < line.size() && j - i <= kLongestCode && is_code_character(static_cast<unsigned char>(line[j]))) ++j;
            if (j > i + 1 && j < line.size() && line[j] == '@') {
                out += "(at)";
                continue;
            }
        }
        out += line[i];
    }
    return out;
}

struct Decoded {
    FtnCharset charset;
    size_t replaced = 0;
    std::string text(std::string_view bytes) {
        FtnText t = ftn_text_to_cp437(bytes, charset);
        replaced += t.replaced;
        return without_display_codes(t.cp437);
    }
};

// A message's id in the record: its area and MSGID; a message without a
// MSGID goes by its sender, date and text.
std::string message_id(const std::string& area, const EchomailReading& reading, const PackedMessage& m) {
    char serial[16];
    std::snprintf(serial, sizeof serial, "%08x",
                  static_cast<unsigned>(echomail_serial(area, m.from_name + '\0' + m.date_time + '\0' + m.text)));
    std::string msgid = reading.msgid ? *reading.msgid : std::string("no-msgid ") + serial;
    for (char& c : msgid)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return area + " " + msgid;
}

}  // namespace

bool echomail_packets(const std::string& path, std::vector<std::string>& packets) {
    packets.clear();
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        packets.push_back(path);
        return true;
    }
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    const std::string base = path.back() == '/' ? path : path + "/";
    while (const dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name[0] != '.' && upper(name.substr(name.size() - 4)) == ".PKT") packets.push_back(base + name);
    }
    closedir(dir);
    std::sort(packets.begin(), packets.end());
    return true;
}

EchomailNews echomail_news(const std::vector<std::string>& packets, const std::string& area, const IdRecord& taken) {
    EchomailNews out;
    const std::string tag = upper(area);
    size_t replaced = 0;
    for (const std::string& path : packets) {
        std::string bytes;
        if (!read_small_file(path, kLongestPacket, bytes)) {
            out.err += "varnok-post: " + path + ": cannot read it: " + file_error_text(errno, path) + "; refused\n";
            out.refused = true;
            continue;
        }
        PacketReading packet = read_packet(bytes);
        if (packet.fault) {
            out.err += "varnok-post: " + path + ": offset " + std::to_string(packet.fault_offset) + ": " +
                       *packet.fault + "; the packet is refused\n";
            out.refused = true;
            continue;
        }
        for (const PackedMessage& m : packet.messages) {
            EchomailReading reading = read_echomail_text(m.text);
            if (upper(reading.area) != tag) continue;
            std::string id = message_id(tag, reading, m);
            if (taken.contains(id) || std::find(out.ids.begin(), out.ids.end(), id) != out.ids.end()) continue;
            out.ids.push_back(id);
            Decoded decode{ftn_charset(reading.charset)};
            std::string subject = decode.text(m.subject), sender = decode.text(m.from_name);
            if (!out.news.empty()) out.news += "\n";
            out.news += (subject.empty() ? "From " + sender : subject + " (from " + sender + ")") + "\n";
            for (const std::string& line : reading.lines) out.news += decode.text(line) + "\n";
            replaced += decode.replaced;
        }
    }
    if (replaced)
        out.err += "varnok-post: " + std::to_string(replaced) + (replaced == 1 ? " character" : " characters") +
                   " of the echo's messages not in CP437 written as plain forms or \"?\"\n";
    return out;
}
