// An echomail message's text as FTS-0004 and its companions lay it out:
// the AREA line, the kludge lines (^A, FTS-0009's MSGID, FTS-4008's TZUTC,
// FTS-5003's CHRS, PID), the text, the tearline and the origin line, then
// SEEN-BY and ^APATH of the node that sends it. Lines end in CR.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ftn/ftn_address.h"
#include "ftn/packet.h"

// One message to send; every text in CP437.
struct EchomailPost {
    std::string area;                   // the echo's tag
    FtnAddress from;
    std::string from_name, to_name, subject;
    std::string origin;                 // the origin line's text, without the address
    std::string program;                // for PID and the tearline: "Varnoke 1.8"
    std::vector<std::string> lines;     // the text, no line ends
    uint32_t serial = 0;                // MSGID's serial
    std::tm time{};                     // local time of the post
};

// The packed message of `post`.
PackedMessage echomail_message(const EchomailPost& post);

// MSGID's serial for a text posted into `area`: the same text in the same
// area gives the same serial, so that a second post of it is a dupe.
uint32_t echomail_serial(std::string_view area, std::string_view text);

// A message read back from a packet.
struct EchomailReading {
    std::string area;                   // "" for netmail (no AREA line)
    std::optional<std::string> msgid;   // the MSGID kludge's value
    std::string charset;                // CHRS's (or CODEPAGE's) first word, upper case; "" without
    std::vector<std::string> lines;     // the text alone, bytes as the message has them
};

// Splits a message's text: kludges, SEEN-BY, PATH, the tearline and the
// origin line go; empty lines at the ends too.
EchomailReading read_echomail_text(std::string_view text);
