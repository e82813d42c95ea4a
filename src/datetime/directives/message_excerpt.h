// Quoting user texts inside failure messages. Inputs and formats may be any
// bytes and any length; a message must stay short and valid UTF-8 (it becomes
// a Python str), so the quoted text is a bounded window with unprintable and
// non-UTF-8 bytes written as \xNN.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quilm::datetime {

inline constexpr size_t kExcerptBytes = 40;

// "'text'" for short texts; around byte `focus` of a longer one, with "..."
// where bytes were left out: "'...4-02T14:30:00 and more...'".
std::string quoted_excerpt(std::string_view text, size_t focus = 0);

// Appends `text` with the escaping of quoted_excerpt, without bounds or quotes.
void append_escaped(std::string& out, std::string_view text);

}  // namespace quilm::datetime
