// Temporal value ± span: the one implementation of moving a date, date-time,
// time of day or zoned value by a span, used by the "+"/"-" operators of the
// cell types and by DATEADD/DATESUB. Subtraction adds the negated span.
#pragma once

#include <cstdint>

#include "datetime/calendar/civil.h"
#include "datetime/result.h"
#include "datetime/span/span.h"
#include "datetime/zone/zoned.h"

namespace quilm::datetime {

enum class Direction : uint8_t { kAdd, kSubtract };

// The span to add: `s` itself, or s.negated() for kSubtract.
Span directed(const Span& s, Direction dir);

// date ± span: months (day clamped to the month's end), then weeks and days,
// then the whole 24-hour days of the time units truncated toward zero (the
// rest is dropped). Fails with "out of range: " outside years -9999..=9999.
Result<Date> shift(const Date& d, const Span& s, Direction dir);

// date-time ± span: calendar units on the date, then the time units as exact
// elapsed time with the days crossing midnight carried. "out of range: "
// outside the supported years.
Result<DateTime> shift(const DateTime& dt, const Span& s, Direction dir);

// time ± span, wrapping around midnight. The only failure is a span with
// calendar units (s.has_calendar_units(), which callers may test first to
// word their own message): its message is exactly kTimeHasNoCalendarAnchor
// (span/apply.h), without any operation in front.
Result<Time> shift(const Time& t, const Span& s, Direction dir);

// zoned ± span, same zone:
//  1. with a calendar unit (years, months, weeks or days non-zero), the
//     calendar part is added to the civil date-time as for a date-time and
//     2. the result is resolved in the zone with "compatible" (a gap moves
//     forward by its length, a fold takes the earlier instant);
//  3. the time units are added to that instant as exact elapsed time.
// Without a calendar unit steps 1 and 2 are skipped: the time part moves the
// value's own instant, so a value in the second half of a fold keeps its
// place and + PT0S changes nothing. Each step fails with "out of range: "
// when the civil date leaves the supported years.
Result<Zoned> shift(const Zoned& z, const Span& s, Direction dir);

}  // namespace quilm::datetime
