// Unicode helpers backed by ICU: full default case mappings and the
// White_Space property. The ASCII helpers (ascii_upper, ascii_iequals) live in
// base/ascii.h, included here for the many callers that use both.
#pragma once

#include <string>
#include <string_view>

#include "base/ascii.h"

namespace quilm {

std::string unicode_upper(std::string_view utf8);
std::string unicode_lower(std::string_view utf8);
bool is_unicode_white_space(char32_t c);
// Removes leading Unicode white space.
std::string_view trim_leading_white_space(std::string_view utf8);

}  // namespace quilm
