// Putting a packet where a tosser or a mailer takes it, never half
// visible: written under a temporary name in the directory and renamed
// into place once complete (dosfs's safe replacement).
//   - an inbound or a directory of packets: a new name, eight hex digits
//     and ".pkt", that no file there has;
//   - a binkley-style outbound (BSO) for an uplink: the uplink's packet
//     file, NNNNFFFF.out (its net and node in hex; a point's in
//     NNNNFFFF.pnt/0000PPPP.out), taken while its NNNNFFFF.bsy busy flag
//     is ours, as mailers and tossers take it; messages are added to a
//     packet already waiting there.
#pragma once

#include <string>
#include <vector>

#include "ftn/ftn_address.h"
#include "ftn/packet.h"

// The packet's file name in an outbound for `uplink`, and its busy flag's.
std::string bso_packet_name(const FtnAddress& uplink);
std::string bso_busy_name(const FtnAddress& uplink);

// Writes the packet into `dir`; the path it was given, or "" with `error`
// set.
std::string drop_packet(const std::string& dir, const std::string& bytes, std::string& error);

// Adds the messages to the uplink's packet in the outbound `dir` (a new
// packet with `header` when none waits); the packet's path, or "" with
// `error` set.
std::string add_to_outbound(const std::string& dir, const FtnAddress& uplink, const PacketHeader& header,
                            const std::vector<PackedMessage>& messages, std::string& error);
