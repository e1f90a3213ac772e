#include "ftn/packet.h"

#include <cstdio>

namespace {

constexpr uint16_t kPacketType = 2;
constexpr uint16_t kMessageType = 2;
constexpr uint16_t kCapabilityWord = 0x0001;   // type 2+
// The product code of a program without one of its own (FTSC list: 0xFE).
constexpr uint16_t kProductCode = 0x00FE;
constexpr size_t kMessageHeaderSize = 14;      // type and six numbers
constexpr size_t kDateTimeSize = 20;
constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void put16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

uint16_t get16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

void put_field(std::string& out, std::string_view text, size_t most) {
    out += text.substr(0, most);
    out += '\0';
}

}  // namespace

std::string fts_date_time(const std::tm& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d %s %02d  %02d:%02d:%02d", t.tm_mday, kMonths[t.tm_mon % 12],
                  t.tm_year % 100, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string packed_messages_bytes(const std::vector<PackedMessage>& messages) {
    std::string out;
    for (const PackedMessage& m : messages) {
        put16(out, kMessageType);
        put16(out, m.from.node);
        put16(out, m.to.node);
        put16(out, m.from.net);
        put16(out, m.to.net);
        put16(out, m.attribute);
        put16(out, 0);   // cost
        std::string date = m.date_time.substr(0, kDateTimeSize - 1);
        date.resize(kDateTimeSize, '\0');
        out += date;
        put_field(out, m.to_name, kMaxToName);
        put_field(out, m.from_name, kMaxFromName);
        put_field(out, m.subject, kMaxSubject);
        out += m.text.substr(0, m.text.find('\0'));
        out += '\0';
    }
    return out;
}

std::string packet_bytes(const PacketHeader& h, const std::vector<PackedMessage>& messages) {
    std::string out;
    // A point's packet names the net -1 and its own net as the auxiliary
    // net (FSC-0048), so that a program that knows only 2D addresses takes
    // it for the boss node's.
    const bool point = h.from.point != 0;
    put16(out, h.from.node);
    put16(out, h.to.node);
    put16(out, static_cast<uint16_t>(h.time.tm_year + 1900));
    put16(out, static_cast<uint16_t>(h.time.tm_mon));
    put16(out, static_cast<uint16_t>(h.time.tm_mday));
    put16(out, static_cast<uint16_t>(h.time.tm_hour));
    put16(out, static_cast<uint16_t>(h.time.tm_min));
    put16(out, static_cast<uint16_t>(h.time.tm_sec));
    put16(out, 0);   // baud
    put16(out, kPacketType);
    put16(out, point ? 0xFFFF : h.from.net);
    put16(out, h.to.net);
    out += static_cast<char>(kProductCode & 0xFF);
    out += static_cast<char>(1);   // major revision
    std::string password = h.password.substr(0, 8);
    password.resize(8, '\0');
    out += password;
    put16(out, h.from.zone);
    put16(out, h.to.zone);
    put16(out, point ? h.from.net : 0);                       // auxiliary net
    put16(out, static_cast<uint16_t>(kCapabilityWord << 8));  // the capability word's copy, bytes swapped
    out += static_cast<char>(kProductCode >> 8);
    out += static_cast<char>(0);   // minor revision
    put16(out, kCapabilityWord);
    put16(out, h.from.zone);
    put16(out, h.to.zone);
    put16(out, h.from.point);
    put16(out, h.to.point);
    out.append(4, '\0');   // product data
    out += packed_messages_bytes(messages);
    put16(out, 0);
    return out;
}

namespace {

// A zero-ended field of at most `most` bytes before its zero, from `at`;
// nothing when there is no zero in reach.
std::optional<std::string> take_field(std::string_view bytes, size_t& at, size_t most) {
    size_t zero = bytes.find('\0', at);
    if (zero == std::string_view::npos || zero - at > most) return std::nullopt;
    std::string field(bytes.substr(at, zero - at));
    at = zero + 1;
    return field;
}

void fault(PacketReading& r, std::string what, size_t offset) {
    r.fault = std::move(what);
    r.fault_offset = offset;
    r.messages.clear();
}

}  // namespace

PacketReading read_packet(std::string_view bytes) {
    PacketReading r;
    if (bytes.size() < kPacketHeaderSize) {
        fault(r, "truncated: the packet header is cut short", bytes.size());
        return r;
    }
    if (get16(bytes, 18) != kPacketType) {
        fault(r, "damaged: no type 2 packet", 18);
        return r;
    }
    PacketHeader& h = r.header;
    h.from.node = get16(bytes, 0);
    h.to.node = get16(bytes, 2);
    h.time.tm_year = get16(bytes, 4) - 1900;
    h.time.tm_mon = get16(bytes, 6);
    h.time.tm_mday = get16(bytes, 8);
    h.time.tm_hour = get16(bytes, 10);
    h.time.tm_min = get16(bytes, 12);
    h.time.tm_sec = get16(bytes, 14);
    h.from.net = get16(bytes, 20);
    h.to.net = get16(bytes, 22);
    h.password = std::string(bytes.substr(26, 8));
    h.password.resize(std::min(h.password.find('\0'), h.password.size()));
    h.from.zone = get16(bytes, 34);
    h.to.zone = get16(bytes, 36);
    // Type 2+ (the capability word and its swapped copy agree): points, and
    // the net of a point's packet from the auxiliary net.
    const uint16_t capability = get16(bytes, 44);
    if ((capability & kCapabilityWord) && get16(bytes, 40) == static_cast<uint16_t>(capability << 8 | capability >> 8)) {
        if (get16(bytes, 46)) h.from.zone = get16(bytes, 46);
        if (get16(bytes, 48)) h.to.zone = get16(bytes, 48);
        h.from.point = get16(bytes, 50);
        h.to.point = get16(bytes, 52);
        if (h.from.net == 0xFFFF && h.from.point) h.from.net = get16(bytes, 38);
    }
    size_t at = kPacketHeaderSize;
    for (;;) {
        if (bytes.size() - at < 2) {
            fault(r, "truncated: the packet ends here without its end mark", at);
            return r;
        }
        const uint16_t type = get16(bytes, at);
        if (type == 0) {
            r.end_offset = at;
            return r;
        }
        if (type != kMessageType) {
            fault(r, "damaged: no packed message where one should start", at);
            return r;
        }
        const size_t start = at;
        const std::string cut_short = "truncated: the message that starts here is cut short at byte " +
                                      std::to_string(bytes.size()) + ", the packet's end";
        if (bytes.size() - at < kMessageHeaderSize + kDateTimeSize) {
            fault(r, cut_short, start);
            return r;
        }
        PackedMessage m;
        m.from = {h.from.zone, get16(bytes, at + 6), get16(bytes, at + 2), 0};
        m.to = {h.to.zone, get16(bytes, at + 8), get16(bytes, at + 4), 0};
        m.attribute = get16(bytes, at + 10);
        at += kMessageHeaderSize;
        std::string_view date = bytes.substr(at, kDateTimeSize);
        m.date_time = std::string(date.substr(0, std::min(date.find('\0'), date.size())));
        at += kDateTimeSize;
        std::optional<std::string> to = take_field(bytes, at, kMaxToName);
        std::optional<std::string> from = to ? take_field(bytes, at, kMaxFromName) : std::nullopt;
        std::optional<std::string> subject = from ? take_field(bytes, at, kMaxSubject) : std::nullopt;
        if (!subject) {
            bool cut = bytes.find('\0', at) == std::string_view::npos;
            if (cut)
                fault(r, cut_short, start);
            else
                fault(r, "damaged: a name or subject longer than a packed message holds", at);
            return r;
        }
        size_t zero = bytes.find('\0', at);
        if (zero == std::string_view::npos) {
            fault(r, cut_short, start);
            return r;
        }
        m.to_name = std::move(*to);
        m.from_name = std::move(*from);
        m.subject = std::move(*subject);
        m.text = std::string(bytes.substr(at, zero - at));
        at = zero + 1;
        r.messages.push_back(std::move(m));
    }
}
