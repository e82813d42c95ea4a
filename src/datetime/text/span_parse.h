// Reading a span from text: an ISO 8601 duration or the friendly form.
//
// ISO 8601: optional "+" or "-", "P", calendar units with "Y", "M", "W", "D",
// then optionally "T" and time units with "H", "M", "S", designators in
// either case, each unit at most once and in that order, at least one unit.
// The last unit may carry a fraction of 1 to 9 digits ("." or ",") when it is
// hours, minutes or seconds; the fraction fills the smaller units
// (PT1.5H is 1 hour 30 minutes, PT1.5S is 1 second 500 milliseconds).
//
// Friendly: an optional leading "+" or "-", then integers each followed by a
// unit name (blanks between the number and the name are allowed), units from
// the largest to the smallest, each at most once, separated by blanks (spaces
// or tabs) and/or one comma, or run together ("2h30m"); then optionally
// " ago" (a negative span; not together with a sign). No blank may lead or
// trail the text. Unit names, ASCII case-insensitive:
//   years:        y yr yrs year years
//   months:       mo mos mon mons month months
//   weeks:        w wk wks week weeks
//   days:         d day days
//   hours:        h hr hrs hour hours
//   minutes:      m min mins minute minutes
//   seconds:      s sec secs second seconds
//   milliseconds: ms msec msecs milli millis millisecond milliseconds
//   microseconds: µs μs us usec usecs micro micros microsecond microseconds
//   nanoseconds:  ns nsec nsecs nano nanos nanosecond nanoseconds
// A lone upper-case "M" is refused (month or minute?). The smallest unit may
// carry a fraction of 1 to 9 digits when it is hours or smaller, as long as
// it stays a whole number of nanoseconds ("1.5h", "2.25s", "1.5ms"). In place
// of the time units an H:MM:SS group may follow the calendar units, with an
// optional fraction on the seconds ("1d 02:30:00", "10:00:00.5").
//
// Every count must lie within its unit's limit and a fraction has at most 9
// digits; otherwise the text is not a span. The spans written by
// span_iso_text and span_friendly_text read back unchanged (the ISO text folds
// the sub-second units into the seconds, which read back as milliseconds,
// microseconds and nanoseconds). Nothing is allocated unless the parse fails.
#pragma once

#include <string_view>

#include "datetime/result.h"
#include "datetime/span/span.h"

namespace quilm::datetime {

// ISO 8601 when the text starts with "P" or "p" after an optional sign, the
// friendly form otherwise.
Result<Span> parse_span(std::string_view text);

Result<Span> parse_span_iso(std::string_view text);
Result<Span> parse_span_friendly(std::string_view text);

}  // namespace quilm::datetime
