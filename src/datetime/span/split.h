// Laying an exact nanosecond magnitude out over the units from a chosen
// largest one down to nanoseconds, each smaller unit within its natural range
// (weeks of 7 days, days of 24 hours). Shared by span sums and differences,
// which differ only in their largest unit.
#pragma once

#include "datetime/calendar/exact_time.h"
#include "datetime/result.h"
#include "datetime/span/span.h"

namespace quilm::datetime {

// `largest` must be weeks or smaller; units above it in `into` are kept.
// The result is checked by make_span.
Result<Span> split_nanos(bool negative, Nanos magnitude, Unit largest, Magnitudes into);

}  // namespace quilm::datetime
