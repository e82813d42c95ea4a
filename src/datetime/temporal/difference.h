// The four differences of two temporal values of the same kind (L - R,
// positive when L is later), each with its own unit layout. Used by the "-"
// operator of the cell types and by the difference functions.
#pragma once

#include "datetime/calendar/civil.h"
#include "datetime/result.h"
#include "datetime/span/span.h"
#include "datetime/zone/zoned.h"

namespace quilm::datetime {

// Whole days only: P3D, -P10D; equal dates give PT0S. Never fails for dates
// in the supported years.
Result<Span> difference(const Date& l, const Date& r);

// Exact elapsed time in days (of 24 hours) down to nanoseconds, every unit
// below the days within its natural range: P1DT2H30M, PT0.5S.
Result<Span> difference(const DateTime& l, const DateTime& r);

// Exact elapsed time between the instants (the zones may differ) with hours
// as the largest unit: PT26H, never days. Fails with the hours' "out of
// range: " message when the hours exceed their limit.
Result<Span> difference(const Zoned& l, const Zoned& r);

// Within the day, hours as the largest unit: PT2H30M, -PT1H.
Span difference(const Time& l, const Time& r);

}  // namespace quilm::datetime
