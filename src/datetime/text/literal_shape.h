// Cheap byte tests that decide whether a raw cell text may be a literal of a
// civil type or a span at all, before the full parser runs. Every cell text
// is offered to them, so they look at a few bytes and never allocate.
#pragma once

#include <string_view>

namespace quilm::datetime {

// At least 16 bytes; bytes 4 and 7 "-", byte 10 "T"; no "[" anywhere;
// bytes 0-3, 5-6 and 8-9 ASCII digits.
bool looks_like_datetime(std::string_view text);
// Exactly 10 bytes: four digits, "-", two digits, "-", two digits.
bool looks_like_date(std::string_view text);
// 5 to 18 bytes; byte 2 ":"; every byte an ASCII digit, ":" or ".".
bool looks_like_time(std::string_view text);
// Non-empty; the first byte "+", "-", "P" or "p", or an ASCII digit followed
// somewhere later by one of "d", "h", "m", "s", "w", "y".
bool looks_like_span(std::string_view text);

}  // namespace quilm::datetime
