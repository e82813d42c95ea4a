// Full parsers of civil dates, times and date-times (no shape test). They
// read every data text the writers produce and the ISO 8601 / RFC 3339
// extended forms users type:
//   date:      YYYY-MM-DD, or a sign and six digits for the year
//              (+002026-04-02, -000044-03-15; -000000 is refused)
//   time:      HH:MM, HH:MM:SS, HH:MM:SS.f with 1 to 9 fraction digits
//   date-time: date, "T" (or "t" or one blank), time, optionally followed by
//              a numeric UTC offset (+05:30, -0800, +05, +05:30:15), which is
//              read and ignored; "Z" is refused, since a civil date-time
//              cannot say which instant it is.
// Basic forms without separators (20260402) are not read. Fields out of range
// fail with the "out of range: " messages of make_date/make_time; other
// failures name the text and say what was expected where. Nothing is
// allocated unless the parse fails.
#pragma once

#include <cstddef>
#include <string_view>

#include "datetime/calendar/civil.h"
#include "datetime/result.h"

namespace quilm::datetime {

Result<Date> parse_date(std::string_view text);
Result<Time> parse_time(std::string_view text);
Result<DateTime> parse_datetime(std::string_view text);

// A date-time at the start of `text` (date, separator, time; no offset),
// stopping at the first byte that cannot continue it, and the number of bytes
// it used. For readers of longer forms (zoned texts) that go on from there;
// `what` names the form in failure messages ("invalid {what} '{text}': ...").
struct DateTimePrefix {
  DateTime value;
  size_t length = 0;
};
Result<DateTimePrefix> parse_datetime_prefix(std::string_view text, const char* what = "date-time");

// A numeric UTC offset at the start of `text`: "+" or "-", two-digit hours
// (at most 25), then optionally minutes and seconds (two digits each, at most
// 59), with ":" between all fields or none (+05, +0530, +05:30, +05:30:15,
// +053015). `seconds` is signed, east positive.
struct OffsetPrefix {
  int seconds = 0;
  size_t length = 0;
};
Result<OffsetPrefix> parse_offset_prefix(std::string_view text);

}  // namespace quilm::datetime
