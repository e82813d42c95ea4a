// Quoting user texts inside failure messages. Inputs and formats reach the
// readers from cells of any size and, through the C++ interface, of any
// bytes; a message must stay short and valid UTF-8 (it becomes a Python str),
// so a quotation is bounded, cut at UTF-8 character boundaries, and writes
// control characters and bytes that are not UTF-8 as \xNN. The one quoting
// helper of the text and zone readers and the directive engine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quilm::datetime {

inline constexpr size_t kMaxQuotedBytes = 100;
inline constexpr size_t kExcerptBytes = 40;

// Appends "'" + the text + "'": at most kMaxQuotedBytes of it, then "...".
void append_quoted(std::string& out, std::string_view text);

// "'text'" for texts of at most kExcerptBytes; around byte `focus` of a
// longer one, with "..." where bytes were left out:
// "'...4-02T14:30:00 and more...'".
std::string quoted_excerpt(std::string_view text, size_t focus = 0);

// Appends `text` with the escaping of the quotations, without bounds or
// quotes.
void append_escaped(std::string& out, std::string_view text);

}  // namespace quilm::datetime
