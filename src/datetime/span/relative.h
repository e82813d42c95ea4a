// Sums and comparisons of spans, which have no anchor of their own: both are
// measured from 1970-01-01T00:00:00 taken as a civil date-time (a day is
// always 24 hours), so P1M = P31D and P1D = PT24H.
#pragma once

#include "datetime/calendar/civil.h"
#include "datetime/result.h"
#include "datetime/span/span.h"

namespace quilm::datetime {

inline constexpr DateTime kSpanAnchor{Date{1970, 1, 1}, Time{}};

// a + b: `a` then `b` applied to the anchor; the result is the span from the
// anchor to that end point with the largest non-zero unit of either operand as
// its largest unit and every smaller unit filled in within its natural range.
// Days count as 24 hours; weeks appear only when weeks is the largest unit;
// with years or months largest, what lies below the months is in days.
// PT36H + PT1H = PT37H, P1D + PT36H = P2DT12H, P1M + P30D = P2M2D,
// P1W + P7D = P2W, P1M + P1W = P1M7D. For a - b pass b.negated().
// Fails with "out of range: " when an end point leaves years -9999..=9999 or
// a count exceeds its limit.
Result<Span> add_spans(const Span& a, const Span& b);

// -1, 0 or 1 as anchor + a is before, at or after anchor + b. Fails with
// "out of range: " when an end point leaves the supported years.
Result<int> compare_spans(const Span& a, const Span& b);

}  // namespace quilm::datetime
