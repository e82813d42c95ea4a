// IPv4 hosts in every notation the URL Standard accepts: one to four parts,
// each decimal, octal (leading 0) or hexadecimal (0x), the last part filling
// the remaining bytes; and the "ends in a number" test that sends a domain
// to this parser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilm::url {

// True when the last non-empty label is all digits or a valid IPv4 number.
bool ends_in_a_number(std::string_view domain);

// The address, or nothing when the text is not a valid IPv4 address.
std::optional<uint32_t> parse_ipv4(std::string_view text);

// Dotted-decimal serialisation.
void append_ipv4(std::string& out, uint32_t address);

}  // namespace quilm::url
