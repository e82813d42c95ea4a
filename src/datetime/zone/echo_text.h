// Quoting a user's text inside a message, internal to zone/. Texts reach the
// readers from cells of any size, so a message repeats at most the first
// kMaxEcho bytes (cut at a UTF-8 character boundary) and then "...".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quilm::datetime {

inline constexpr size_t kMaxEcho = 100;

// Appends "'" + text (capped) + "'".
void append_quoted(std::string& out, std::string_view text);

}  // namespace quilm::datetime
