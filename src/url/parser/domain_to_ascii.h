// Domain to ASCII: UTS #46 processing of a decoded host through ICU with the
// URL Standard's lenient flags (hyphen and DNS-length checks off, STD3 rules
// off, bidi and joiner checks on, nontransitional). ASCII domains are only
// lower-cased, as the Standard now prescribes (even bogus "xn--" labels pass).
#pragma once

#include <string>
#include <string_view>

#include "url/parser/parse_error.h"

namespace quilm::url {

// The ASCII domain; InvalidInternationalDomainName when UTS #46 refuses the
// domain, EmptyHost when it maps to nothing.
Expected<std::string, ParseError> domain_to_ascii(std::string_view utf8_domain);

}  // namespace quilm::url
