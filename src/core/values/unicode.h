// Unicode helpers backed by ICU: full default case mappings and the
// White_Space property.
#pragma once

#include <string>
#include <string_view>

namespace quilm {

std::string unicode_upper(std::string_view utf8);
std::string unicode_lower(std::string_view utf8);
bool is_unicode_white_space(char32_t c);
// Removes leading Unicode white space.
std::string_view trim_leading_white_space(std::string_view utf8);
std::string ascii_upper(std::string_view s);
bool ascii_iequals(std::string_view a, std::string_view b);

}  // namespace quilm
