// Quoting a user's text inside a failure message: "'" + the text + "'", at
// most kMaxQuotedBytes of it (cut at a UTF-8 character boundary, then
// "..."). Texts reach the readers from cells of any size, and a message must
// stay short. The one quoting helper of the text and zone readers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quilm::datetime {

inline constexpr size_t kMaxQuotedBytes = 100;

void append_quoted(std::string& out, std::string_view text);

}  // namespace quilm::datetime
