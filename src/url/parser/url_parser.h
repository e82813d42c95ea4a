// The basic URL parser of the WHATWG URL Standard: absolute URLs, and
// relative references resolved against a base. Input is UTF-8 of any length
// and content; ill-formed bytes are read as U+FFFD. Failures carry a reason.
#pragma once

#include <string_view>

#include "url/parser/parse_error.h"
#include "url/parser/url.h"

namespace quilm::url {

Expected<Url, ParseError> parse_url(std::string_view input, const Url* base = nullptr);

}  // namespace quilm::url
