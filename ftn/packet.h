// FTN packets: the FTS-0001 type 2+ packet header with the FSC-0048
// capability word, then packed messages, then two zero bytes. Every number
// is 16 bits, least significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ftn/ftn_address.h"

// The largest packet read whole, or added to in an outbound: a tosser cuts
// its packets at a size the sysop sets, a few megabytes at most, so a file
// past this is no packet.
inline constexpr size_t kLongestPacket = 64u << 20;

inline constexpr size_t kPacketHeaderSize = 58;
// The longest names and subject of a packed message, their zero byte left out.
inline constexpr size_t kMaxToName = 35;
inline constexpr size_t kMaxFromName = 35;
inline constexpr size_t kMaxSubject = 71;

struct PacketHeader {
    FtnAddress from, to;
    std::tm time{};          // when the packet was made, local time
    std::string password;    // at most 8 bytes
};

struct PackedMessage {
    FtnAddress from, to;     // zone and point are not in a packed message: from the packet
    uint16_t attribute = 0;
    std::string date_time;   // "04 Jan 27  09:15:00"
    std::string to_name, from_name, subject;
    std::string text;        // lines ending in CR, as the message carries them
};

// "DD Mon YY  HH:MM:SS", FTS-0001's date of a message.
std::string fts_date_time(const std::tm& local);

// The packet's bytes: header, messages, end.
std::string packet_bytes(const PacketHeader& header, const std::vector<PackedMessage>& messages);

// The bytes of `messages` as they follow a packet's header (no end mark):
// for adding messages to a packet already written.
std::string packed_messages_bytes(const std::vector<PackedMessage>& messages);

struct PacketReading {
    PacketHeader header;
    std::vector<PackedMessage> messages;
    size_t end_offset = 0;             // where the two zero bytes that end the messages stand
    // Set when the packet is damaged or cut short: what is wrong, and the
    // offset in the file where the reading stopped.
    std::optional<std::string> fault;
    size_t fault_offset = 0;
};

// Reads a whole packet held in memory; any fault refuses it whole.
PacketReading read_packet(std::string_view bytes);
