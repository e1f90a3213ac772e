// An FTN node's address, ZONE:NET/NODE[.POINT], as FTS-0001 and the
// MSGID, origin, SEEN-BY and PATH lines write it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct FtnAddress {
    uint16_t zone = 0, net = 0, node = 0, point = 0;
    bool operator==(const FtnAddress&) const = default;
};

// "2:280/464" or "2:280/464.1"; nothing for anything else (zone and net
// from 1, each part at most 65535, decimal digits only).
std::optional<FtnAddress> parse_ftn_address(std::string_view text);

// "2:280/464", with ".1" for a point.
std::string ftn_address_text(const FtnAddress& address);
// "280/464": how SEEN-BY and PATH name a node (a point goes by its boss node).
std::string ftn_net_node_text(const FtnAddress& address);
