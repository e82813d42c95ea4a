// IPv6 hosts: the eight-piece parser with "::" compression and an embedded
// dotted IPv4 tail, and the serialiser that compresses the first longest run
// of two or more zero pieces.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilm::url {

using Ipv6Address = std::array<uint16_t, 8>;

// Parses the text between the brackets; nothing when it is not an address.
std::optional<Ipv6Address> parse_ipv6(std::string_view text);

// Serialisation without the brackets.
void append_ipv6(std::string& out, const Ipv6Address& address);

}  // namespace quilm::url
