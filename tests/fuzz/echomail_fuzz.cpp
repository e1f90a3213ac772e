// libFuzzer target: any bytes as an FTN packet, through the packet reader,
// the echomail text's reading and every character set into CP437. A packet
// read whole writes back to the same messages; a refused one names an
// offset inside it and gives no message; no text in CP437 holds a control
// byte but tab and line feed.
#include <cstdint>
#include <string>
#include <string_view>

#include "ftn/echomail.h"
#include "ftn/ftn_charset.h"
#include "ftn/packet.h"
#include "fuzz_scratch.h"

namespace {

void check_cp437(const std::string& text) {
    for (unsigned char c : text) FUZZ_CHECK(c >= 0x20 || c == '\t' || c == '\n');
    FUZZ_CHECK(text.find('\x7F') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PacketReading packet = read_packet(bytes);
    if (packet.fault) {
        FUZZ_CHECK(packet.messages.empty());
        FUZZ_CHECK(packet.fault_offset <= size);
        return 0;
    }
    FUZZ_CHECK(packet.end_offset + 2 <= size);
    PacketReading again = read_packet(packet_bytes(packet.header, packet.messages));
    FUZZ_CHECK(!again.fault);
    FUZZ_CHECK(again.messages.size() == packet.messages.size());
    for (size_t i = 0; i < packet.messages.size(); ++i) {
        const PackedMessage& m = packet.messages[i];
        FUZZ_CHECK(again.messages[i].text == m.text && again.messages[i].subject == m.subject &&
                   again.messages[i].from_name == m.from_name && again.messages[i].to_name == m.to_name);
        EchomailReading reading = read_echomail_text(m.text);
        for (FtnCharset set : {ftn_charset(reading.charset), FtnCharset::cp437, FtnCharset::latin1, FtnCharset::utf8,
                               FtnCharset::ascii, FtnCharset::undeclared, FtnCharset::unknown}) {
            check_cp437(ftn_text_to_cp437(m.subject, set).cp437);
            for (const std::string& line : reading.lines) {
                FUZZ_CHECK(line.find('\r') == std::string::npos);
                check_cp437(ftn_text_to_cp437(line, set).cp437);
            }
        }
    }
    return 0;
}
