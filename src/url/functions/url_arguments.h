// The URL functions' own argument rules on top of the native-function kit:
// text arguments are refused unless they are text (nothing is converted),
// and the URL argument is parsed as an absolute URL with the parser's reason
// in the message.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/extension/argument_reader.h"
#include "url/parser/url.h"

namespace quilm::url {

// Argument n as text, else "arg #{n} must be text".
const std::string* text_arg(ArgumentReader& args, size_t n);
// Argument n as text parsed as an absolute URL, else
// "invalid URL ({reason})".
std::optional<Url> absolute_url(ArgumentReader& args, size_t n);

}  // namespace quilm::url
