// Reason texts of the parse failures, fixed words the URL functions pass on.
#include "url/parser/parse_error.h"

namespace quilm::url {

// Every enumerator returns a string literal, so the view never dangles.
std::string_view reason_text(ParseError e) {
  switch (e) {
    case ParseError::EmptyHost: return "empty host";
    case ParseError::InvalidInternationalDomainName: return "invalid international domain name";
    case ParseError::InvalidPort: return "invalid port number";
    case ParseError::InvalidIpv4Address: return "invalid IPv4 address";
    case ParseError::InvalidIpv6Address: return "invalid IPv6 address";
    case ParseError::InvalidDomainCharacter: return "invalid domain character";
    case ParseError::RelativeUrlWithoutBase: return "relative URL without a base";
    case ParseError::RelativeUrlWithCannotBeABaseBase: return "relative URL with a cannot-be-a-base base";
    case ParseError::SetHostOnCannotBeABaseUrl: return "a cannot-be-a-base URL doesn\u2019t have a host to set";
    case ParseError::Overflow: return "URLs more than 4 GB are not supported";
  }
  // Reached only by a value outside the enumerators, such as one cast from an out-of-range
  // integer.
  return "invalid URL";
}

}  // namespace quilm::url
