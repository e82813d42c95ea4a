// The host parser: bracketed IPv6, opaque hosts of non-special URLs, and for
// special URLs percent-decoding, domain to ASCII, the forbidden domain code
// point check and IPv4 for domains that end in a number. A host is kept as
// its serialisation, which is all the URL record and its readers need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "url/parser/parse_error.h"

namespace quilm::url {

enum class HostKind : uint8_t { Domain, Ipv4, Ipv6, Opaque, Empty };

struct Host {
  HostKind kind = HostKind::Empty;
  std::string text;  // serialised: IPv6 in brackets, IPv4 dotted decimal
};

Expected<Host, ParseError> parse_host(std::string_view input, bool is_opaque);

}  // namespace quilm::url
