// Adding a span to a civil date, date-time or time of day. Subtraction is the
// addition of span.negated(). Calendar units first (months with the day
// clamped to the month's end, then weeks and days), then the time units as
// exact elapsed time.
#pragma once

#include "datetime/calendar/civil.h"
#include "datetime/calendar/exact_time.h"
#include "datetime/result.h"
#include "datetime/span/span.h"

namespace quilm::datetime {

// date + span: (1) years*12 + months with the day clamped (2026-01-31 + P1M is
// 2026-02-28), (2) weeks*7 + days, (3) the whole 24-hour days of the time
// units, truncated toward zero (+ PT47H is one day, + PT23H none; the rest is
// dropped). A result outside years -9999..=9999 fails with "out of range: ".
Result<Date> add_span(const Date& d, const Span& s);

// date-time + span: calendar units applied to the date as above, then the time
// units added to the time of day as exact elapsed time with the whole days
// that cross midnight carried (2026-01-31T23:00:00 + P1MT2H is
// 2026-03-01T01:00:00). Out-of-range results fail with "out of range: ".
Result<DateTime> add_span(const DateTime& dt, const Span& s);

// The text of the failure of add_span(Time, ...) when the span has calendar
// units; the caller puts its operation in front ("jtime + jspan: " + this).
inline constexpr const char* kTimeHasNoCalendarAnchor =
    "span has calendar units (years/months/weeks/days), which time has no anchor for";

// time + span, wrapping around midnight (23:00:00 + PT2H is 01:00:00). Fails
// with kTimeHasNoCalendarAnchor when s.has_calendar_units().
Result<Time> add_span(const Time& t, const Span& s);

// The exact signed distance in nanoseconds from `anchor` to anchor + span
// (days of 24 hours, months and years by the calendar from the anchor). Fails
// when the end point is outside years -9999..=9999. Used for SPAN_TO_SECONDS
// and SPAN_TO_DAYS (with nanos_to_seconds).
Result<Nanos> span_length_from(const DateTime& anchor, const Span& s);

}  // namespace quilm::datetime
