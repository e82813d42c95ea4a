// Quoting a user's text inside a failure message: "'" + the text + "'", at
// most kMaxQuotedBytes of it (cut at a UTF-8 character boundary, then
// "..."), with control characters and bytes that are not UTF-8 written as
// \xNN (as the directive messages do). Texts reach the readers from cells of
// any size and, through the C++ interface, of any bytes; a message must stay
// short and valid UTF-8, since it becomes a Python str. The one quoting
// helper of the text and zone readers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quilm::datetime {

inline constexpr size_t kMaxQuotedBytes = 100;

void append_quoted(std::string& out, std::string_view text);

}  // namespace quilm::datetime
