// The FTN packet code against the formats: addresses, the type 2+ header,
// packed messages read back, damage found by offset, the echomail text,
// CHRS, the outbound names and what is added to a waiting packet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ftn/echomail.h"
#include "ftn/ftn_address.h"
#include "ftn/ftn_charset.h"
#include "ftn/id_record.h"
#include "ftn/packet.h"
#include "ftn/packet_drop.h"
#include "support/board.h"

namespace {

uint16_t at16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

std::tm a_time() {
    std::tm t{};
    t.tm_year = 127, t.tm_mon = 0, t.tm_mday = 4, t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 7;
    return t;
}

EchomailPost a_post() {
    EchomailPost p;
    p.area = "NEWS";
    p.from = {2, 280, 464, 0};
    p.from_name = "Test Board";
    p.to_name = "All";
    p.subject = "News";
    p.origin = "Test Board";
    p.program = "Varnoke 1.8";
    p.lines = {"The file area has new doors.", "", "Caf\x82 tonight."};
    p.serial = 0x1234abcd;
    p.time = a_time();
    return p;
}

TEST(FtnAddress, ReadAndWritten) {
    struct Case {
        const char* text;
        std::optional<FtnAddress> address;
    } cases[] = {
        {"2:280/464", FtnAddress{2, 280, 464, 0}},
        {"1:2/3.4", FtnAddress{1, 2, 3, 4}},
        {"21:1/0", FtnAddress{21, 1, 0, 0}},
        {"65535:65535/65535.65535", FtnAddress{65535, 65535, 65535, 65535}},
        {"0:280/464", std::nullopt},   // zone 0 is no zone
        {"2:0/464", std::nullopt},
        {"2:280/65536", std::nullopt},
        {"2:280", std::nullopt},
        {"280/464", std::nullopt},
        {"2:280/464.", std::nullopt},
        {"2:280/464@fidonet", std::nullopt},
        {"2:-1/464", std::nullopt},
        {" 2:280/464", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_ftn_address(c.text), c.address) << c.text;
        if (c.address) {
            EXPECT_EQ(ftn_address_text(*c.address), c.text);
        }
    }
    EXPECT_EQ(ftn_net_node_text({2, 280, 464, 1}), "280/464");
}

TEST(Packet, HeaderIsType2PlusAndMessagesReadBack) {
    PacketHeader h;
    h.from = {2, 280, 464, 7};
    h.to = {2, 280, 465, 0};
    h.time = a_time();
    PackedMessage m = echomail_message(a_post());
    std::string bytes = packet_bytes(h, {m, m});
    EXPECT_EQ(at16(bytes, 18), 2);              // packet type
    EXPECT_EQ(at16(bytes, 44), 0x0001);         // capability word: type 2+
    EXPECT_EQ(at16(bytes, 40), 0x0100);         // and its copy, bytes swapped
    EXPECT_EQ(at16(bytes, 20), 0xFFFF);         // a point's net is -1 ...
    EXPECT_EQ(at16(bytes, 38), 280);            // ... and its net the auxiliary net
    EXPECT_EQ(at16(bytes, 50), 7);              // the point itself
    EXPECT_EQ(at16(bytes, 4), 2027);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string(2, '\0'));

    PacketReading r = read_packet(bytes);
    ASSERT_FALSE(r.fault) << *r.fault;
    EXPECT_EQ(r.header.from, h.from);
    EXPECT_EQ(r.header.to, h.to);
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[1].subject, "News");
    EXPECT_EQ(r.messages[1].from_name, "Test Board");
    EXPECT_EQ(r.messages[1].date_time, "04 Jan 27  09:05:07");
    EXPECT_EQ(r.messages[1].text, m.text);
    EXPECT_EQ(r.end_offset, bytes.size() - 2);
}

TEST(Packet, DamageAndTruncationNameTheOffset) {
    PacketHeader h;
    h.from = {2, 280, 464, 0};
    h.to = h.from;
    h.time = a_time();
    PackedMessage m = echomail_message(a_post());
    const std::string good = packet_bytes(h, {m, m});
    const size_t second = kPacketHeaderSize + (good.size() - 2 - kPacketHeaderSize) / 2;
    struct Case {
        std::string bytes;
        size_t offset;
        const char* kind;
        const char* why;
    } cases[] = {
        {good.substr(0, 40), 40, "truncated", "inside the header"},
        {good.substr(0, second + 10), second, "truncated", "inside the second message's header"},
        {good.substr(0, good.size() - 10), second, "truncated", "inside the second message's text"},
        {good.substr(0, good.size() - 2), good.size() - 2, "truncated", "without the end mark"},
        {good.substr(0, 18) + "\x01" + good.substr(19), 18, "damaged", "not packet type 2"},
        {good.substr(0, second) + "\x07" + good.substr(second + 1), second, "damaged", "no message type"},
        {good.substr(0, second + 34 + 4) + std::string(40, 'x') + good.substr(second + 34 + 4), second + 34 + 4,
         "damaged", "a to name past 36 bytes"},
    };
    for (const Case& c : cases) {
        PacketReading r = read_packet(c.bytes);
        ASSERT_TRUE(r.fault) << c.why;
        EXPECT_EQ(r.fault_offset, c.offset) << c.why << ": " << *r.fault;
        EXPECT_EQ(r.fault->rfind(c.kind, 0), 0u) << c.why << ": " << *r.fault;
        EXPECT_TRUE(r.messages.empty()) << c.why << ": a faulty packet gives no message";
    }
}

TEST(Echomail, TextLaidOutAndReadBack) {
    EchomailPost p = a_post();
    p.origin = std::string(100, 'o');
    std::string text = echomail_message(p).text;
    EXPECT_EQ(text.rfind("AREA:NEWS\r\x01MSGID: 2:280/464 1234abcd\r\x01TZUTC: ", 0), 0u);
    EXPECT_NE(text.find("\r\x01" "CHRS: CP437 2\r\x01PID: Varnoke 1.8\r"), std::string::npos);
    EXPECT_NE(text.find("\r--- Varnoke 1.8\r * Origin: "), std::string::npos);
    const size_t origin = text.find(" * Origin: ");
    const std::string origin_line = text.substr(origin, text.find('\r', origin) - origin);
    EXPECT_EQ(origin_line.size(), 79u);
    EXPECT_TRUE(origin_line.ends_with(" (2:280/464)"));
    EXPECT_TRUE(text.ends_with("\rSEEN-BY: 280/464\r\x01PATH: 280/464\r"));

    EchomailReading r = read_echomail_text(text);
    EXPECT_EQ(r.area, "NEWS");
    EXPECT_EQ(r.msgid, "2:280/464 1234abcd");
    EXPECT_EQ(r.charset, "CP437");
    EXPECT_EQ(r.lines, p.lines);
}

TEST(Echomail, ReadingLeavesOutWhatIsNoText) {
    std::string text =
        "AREA:news \r\x01" "CHRS: LATIN-1 2\r\r--- a line of the text\rBody\r\x01Via something\r\r"
        "--- Tosser 1.0\r * Origin: Far away (1:2/3)\rSEEN-BY: 2/3 4\rSEEN-BY: 5/6\r\x01PATH: 2/3\r";
    EchomailReading r = read_echomail_text(text);
    EXPECT_EQ(r.area, "news");
    EXPECT_FALSE(r.msgid);
    EXPECT_EQ(r.charset, "LATIN-1");
    EXPECT_EQ(r.lines, (std::vector<std::string>{"--- a line of the text", "Body"}));
    EXPECT_EQ(read_echomail_text("\x01MSGID: 1:2/3 abc\rNetmail\r").area, "");
}

TEST(Echomail, SerialStaysForTheSameTextAndArea) {
    EXPECT_EQ(echomail_serial("NEWS", "text\n"), echomail_serial("NEWS", "text\n"));
    EXPECT_NE(echomail_serial("NEWS", "text\n"), echomail_serial("NEWS", "text.\n"));
    EXPECT_NE(echomail_serial("NEWS", "text\n"), echomail_serial("OTHER", "text\n"));
}

TEST(FtnCharset, TextIntoCp437) {
    struct Case {
        const char* chrs;
        std::string bytes, cp437;
        size_t replaced;
    } cases[] = {
        {"LATIN-1", "Caf\xE9 \xBD", "Caf\x82 \xAB", 0},
        {"ISO-8859-1", "\xA4", "?", 1},   // the currency sign has no CP437 form
        {"UTF-8", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94", "Gr\x81\xE1" "e --", 1},
        {"CP437", "Box \xC4\xC4 \x82", "Box \xC4\xC4 \x82", 0},
        {"IBMPC", "\xDB", "\xDB", 0},
        {"ASCII", "plain \xE9", "plain ?", 1},
        {"CP866", "\xE0 x", "? x", 1},
        {"", "Caf\xC3\xA9", "Caf\x82", 0},   // undeclared: valid UTF-8 is read as UTF-8
        {"", "Caf\x82", "Caf\x82", 0},       // ... and anything else as CP437
    };
    for (const Case& c : cases) {
        FtnText t = ftn_text_to_cp437(c.bytes, ftn_charset(c.chrs));
        EXPECT_EQ(t.cp437, c.cp437) << c.chrs << " " << c.bytes;
        EXPECT_EQ(t.replaced, c.replaced) << c.chrs << " " << c.bytes;
    }
    // Control bytes never reach the board's files as bytes: a Ctrl-Z would end them.
    for (const char* chrs : {"CP437", "LATIN-1", "UTF-8", "ASCII"}) {
        std::string out = ftn_text_to_cp437("a\x1A" "b\x01\x7F", ftn_charset(chrs)).cp437;
        EXPECT_EQ(out.find_first_of(std::string("\x1A\x01\x7F", 3)), std::string::npos) << chrs;
    }
}

TEST(Outbound, NamesAndAddingToAWaitingPacket) {
    EXPECT_EQ(bso_packet_name({2, 280, 465, 0}), "011801d1.out");
    EXPECT_EQ(bso_busy_name({2, 280, 465, 0}), "011801d1.bsy");
    EXPECT_EQ(bso_packet_name({2, 280, 465, 3}), "011801d1.pnt/00000003.out");

    TempBoard board;
    PacketHeader h;
    h.from = {2, 280, 464, 0};
    h.to = {2, 280, 465, 0};
    h.time = a_time();
    PackedMessage m = echomail_message(a_post());
    std::string error;
    ASSERT_NE(add_to_outbound(board.home(), h.to, h, {m}, error), "") << error;
    ASSERT_NE(add_to_outbound(board.home(), h.to, h, {m, m}, error), "") << error;
    PacketReading r = read_packet(board.read("011801d1.out"));
    ASSERT_FALSE(r.fault) << *r.fault;
    EXPECT_EQ(r.messages.size(), 3u);
    EXPECT_FALSE(board.exists("011801d1.bsy"));

    // A mailer at work on the node: nothing is touched.
    board.write("011801d1.bsy", "");
    EXPECT_EQ(add_to_outbound(board.home(), h.to, h, {m}, error), "");
    EXPECT_NE(error.find("busy"), std::string::npos) << error;
    EXPECT_EQ(read_packet(board.read("011801d1.out")).messages.size(), 3u);
    board.remove("011801d1.bsy");

    // A damaged packet waiting is left as it is.
    board.write("011801d1.out", board.read("011801d1.out").substr(0, 100));
    EXPECT_EQ(add_to_outbound(board.home(), h.to, h, {m}, error), "");
    EXPECT_NE(error.find("offset"), std::string::npos) << error;
    EXPECT_EQ(board.read("011801d1.out").size(), 100u);

    std::string dropped = drop_packet(board.home(), packet_bytes(h, {m}), error);
    ASSERT_NE(dropped, "") << error;
    EXPECT_TRUE(dropped.ends_with(".pkt"));
    EXPECT_EQ(read_packet(read_file_bytes(dropped)).messages.size(), 1u);
}

TEST(IdRecord, KeptAcrossRuns) {
    TempBoard board;
    IdRecord record;
    ASSERT_TRUE(record.load(board.path("IDS")));   // none yet: empty
    record.add("NEWS 1:2/3 abc");
    record.add("NEWS 1:2/3 abc");
    record.add("bad\nid");
    ASSERT_TRUE(record.save(board.path("IDS")));
    EXPECT_EQ(board.read("IDS"), "NEWS 1:2/3 abc\n");
    IdRecord again;
    ASSERT_TRUE(again.load(board.path("IDS")));
    EXPECT_TRUE(again.contains("NEWS 1:2/3 abc"));
    EXPECT_FALSE(again.contains("NEWS 1:2/3 abd"));
}

}  // namespace
