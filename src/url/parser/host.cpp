// Host parsing; each failure carries the reason of the step that refused it.
#include "url/parser/host.h"

#include "url/parser/ascii.h"
#include "url/parser/domain_to_ascii.h"
#include "url/parser/ipv4.h"
#include "url/parser/ipv6.h"
#include "url/parser/percent_encoding.h"
#include "url/parser/utf8_decode.h"

namespace quilm::url {
namespace {

// Opaque hosts are neither decoded nor mapped. Any forbidden host code point refuses the whole
// input; otherwise the bytes are percent-encoded with the C0 control set, and empty input gives an
// Empty host.
Expected<Host, ParseError> parse_opaque_host(std::string_view input) {
  for (unsigned char c : input)
    if (is_forbidden_host_code_point(c)) return ParseError::InvalidDomainCharacter;
  Host host{input.empty() ? HostKind::Empty : HostKind::Opaque, {}};
  append_percent_encoded(host.text, input, EncodeSet::C0Control);
  return host;
}

}  // namespace

Expected<Host, ParseError> parse_host(std::string_view input, bool is_opaque) {
  // A bracketed host is read as IPv6 whether or not the URL is opaque. Input of "[" alone, or
  // without a closing "]", fails.
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return ParseError::InvalidIpv6Address;
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return ParseError::InvalidIpv6Address;
    Host host{HostKind::Ipv6, "["};
    // The stored text is the serialized address put back between brackets.
    append_ipv6(host.text, *address);
    host.text.push_back(']');
    return host;
  }
  if (is_opaque) return parse_opaque_host(input);

  // Percent-decoding comes before domain_to_ascii, so "%41" reaches it as "A" and is lower-cased.
  // Bytes that are not UTF-8 become U+FFFD rather than failing here.
  std::string decoded = percent_decode(input);
  if (!is_valid_utf8(decoded)) decoded = utf8_lossy(decoded);
  auto ascii = domain_to_ascii(decoded);
  if (!ascii) return ascii.error();
  // This check runs on the mapped result, because ASCII from domain_to_ascii can still hold "%", a
  // control or another forbidden byte.
  for (unsigned char c : *ascii)
    if (is_forbidden_domain_code_point(c)) return ParseError::InvalidDomainCharacter;
  // A domain that ends in a number must parse as IPv4. If it does not, the host fails instead of
  // being kept as a domain.
  if (ends_in_a_number(*ascii)) {
    const auto address = parse_ipv4(*ascii);
    if (!address) return ParseError::InvalidIpv4Address;
    Host host{HostKind::Ipv4, {}};
    append_ipv4(host.text, *address);
    return host;
  }
  // Anything else is a domain holding the ASCII text that domain_to_ascii produced.
  return Host{HostKind::Domain, std::move(*ascii)};
}

}  // namespace quilm::url
