// Exact positions on the civil time line as signed nanosecond counts from
// 1970-01-01T00:00:00. The supported years span about 6.3e20 ns, beyond 64
// bits, so the count is a 128-bit integer; every day is 24 hours here (civil
// time, no zone).
#pragma once

#include <cstdint>

#include "datetime/calendar/civil.h"
#include "datetime/result.h"

namespace quilm::datetime {

using Nanos = __int128;

inline constexpr Nanos kNanosPerMicro = 1'000;
inline constexpr Nanos kNanosPerMilli = 1'000'000;
inline constexpr Nanos kNanosPerMinute = Nanos{60} * kNanosPerSecond;
inline constexpr Nanos kNanosPerHour = Nanos{3600} * kNanosPerSecond;

// Nanoseconds from 1970-01-01T00:00:00 to `dt` (negative before).
constexpr Nanos epoch_nanos(const DateTime& dt) {
  return Nanos{days_from_civil(dt.date)} * kNanosPerDay + nanos_of_day(dt.time);
}

// The date-time `n` nanoseconds after 1970-01-01T00:00:00; refused with the
// "out of range: " message outside years -9999..=9999.
Result<DateTime> datetime_from_epoch_nanos(Nanos n);

// Floor division and its remainder, for counts that may be negative.
constexpr Nanos floor_div(Nanos a, Nanos b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
constexpr Nanos floor_mod(Nanos a, Nanos b) { return a - floor_div(a, b) * b; }

// Seconds as a double: the whole seconds and the fraction are converted
// separately so that the fraction keeps its precision for moderate counts.
double nanos_to_seconds(Nanos n);

}  // namespace quilm::datetime
