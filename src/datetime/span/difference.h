// Differences of civil values as spans (L - R, positive when L is later),
// each with its own unit layout: dates in days only, date-times from days (of
// 24 hours) down to nanoseconds, exact nanosecond counts (instants of zoned
// values, times of day) with hours as the largest unit.
#pragma once

#include "datetime/calendar/civil.h"
#include "datetime/calendar/exact_time.h"
#include "datetime/result.h"
#include "datetime/span/span.h"

namespace quilm::datetime {

// Whole days only: P3D, -P10D; equal dates give the zero span (PT0S).
Result<Span> date_difference(const Date& l, const Date& r);

// Days, hours, minutes, seconds, milliseconds, microseconds, nanoseconds, each
// below the days within its natural range: P1DT2H30M, PT0.5S.
Result<Span> datetime_difference(const DateTime& l, const DateTime& r);

// An exact signed count of nanoseconds with hours as the largest unit and the
// smaller units within their natural ranges: PT26H, -PT1H, PT2H30M. Fails with
// the hours' "out of range: " message beyond the hours limit.
Result<Span> span_from_nanos(Nanos n);

// time - time within the day, hours largest: 17:30 - 15:00 is PT2H30M.
Span time_difference(const Time& l, const Time& r);

}  // namespace quilm::datetime
