// The date-time part of zoned texts, internal to zone/: a writer of the
// canonical date-time text and a strict reader of the RFC 9557 date-time
// that stops where the offset or annotation begins. The text/ component has
// the general date and time parsers; zone/ keeps this small one of its own
// so that the zoned reader depends on nothing but the calendar.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "datetime/calendar/civil.h"
#include "datetime/result.h"

namespace quilm::datetime {

// "2026-04-02T14:30:00", "-000044-03-15T00:00:00.5": four-digit years 0..=9999,
// "-" and six digits below zero; the fraction only when non-zero, trimmed.
void append_date_time(std::string& out, const DateTime& dt);
std::string date_time_text(const DateTime& dt);

// Reads a date-time at the start of `text`: "YYYY-MM-DD" (or "+"/"-" and six
// year digits, "-000000" refused), "T" or "t", "HH:MM", optionally ":SS",
// optionally "." and 1 to 9 fraction digits. `end` receives the byte after
// it. Syntax failures read "invalid {what} '{text}': {reason}"; impossible
// fields give the calendar's "out of range: " messages.
Result<DateTime> read_date_time(std::string_view text, std::string_view what, size_t& end);

// "invalid {what} '{text}': {reason}", the shape of every syntax failure of
// the zone readers ({text} capped as echo_text.h says).
Failure invalid_text(std::string_view what, std::string_view text, std::string_view reason);

}  // namespace quilm::datetime
