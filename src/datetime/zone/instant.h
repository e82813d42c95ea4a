// A point on the time line as Unix seconds plus nanoseconds, with the exact
// arithmetic the zoned values need: civil date-time and offset to instant and
// back, adding a 128-bit nanosecond count, and the exact difference of two
// instants. Kept independent of abseil's Time so that the values and their
// arithmetic are plain integers that cannot saturate silently.
#pragma once

#include <compare>
#include <cstdint>

#include "datetime/calendar/civil.h"
#include "datetime/result.h"

namespace quilm::datetime {

struct Instant {
  int64_t seconds = 0;  // seconds since 1970-01-01T00:00:00Z
  int32_t nanos = 0;    // 0..=999'999'999, always non-negative
  friend bool operator==(const Instant&, const Instant&) = default;
  friend auto operator<=>(const Instant&, const Instant&) = default;
};

// The widest offset a zone may have: 25:59:59.
inline constexpr int32_t kMaxOffsetSeconds = 93'599;

// The instants the date-time values can reach: the civil range of years
// -9999..=9999 widened by the widest offset on both sides. Anything a Zoned
// holds lies inside; arithmetic refuses to leave it.
inline constexpr int64_t kMinInstantSeconds = kMinDays * kSecondsPerDay - kMaxOffsetSeconds;
inline constexpr int64_t kMaxInstantSeconds = (kMaxDays + 1) * kSecondsPerDay - 1 + kMaxOffsetSeconds;

// The instant at which the civil date-time `civil` is seen with UTC offset
// `offset_seconds` (east positive): civil - offset. Never fails for a valid
// DateTime and an offset within ±kMaxOffsetSeconds.
Instant instant_from_civil(const DateTime& civil, int32_t offset_seconds);

// The civil date-time of `t` seen with the offset, without a range check:
// for `t` within kMinInstantSeconds..=kMaxInstantSeconds the year may be one
// outside -9999..=9999 at the edges (civil_in_range checks).
DateTime civil_from_instant(const Instant& t, int32_t offset_seconds);

// As civil_from_instant, but fails with "out of range: parameter 'year' is
// not in the required range of -9999..=9999" when the civil date leaves the
// supported years.
Result<DateTime> civil_in_range(const Instant& t, int32_t offset_seconds);

// The instant's Unix time in whole seconds, the sub-second part dropped
// toward zero (1969-12-31T23:59:59.5Z is 0): what a zoned value's number and
// FORMAT's %s both show.
constexpr int64_t whole_unix_seconds(const Instant& t) {
  return t.seconds < 0 && t.nanos != 0 ? t.seconds + 1 : t.seconds;
}

// Nanoseconds since 1970-01-01T00:00:00Z; exact (fits easily in 128 bits).
constexpr __int128 to_nanos(const Instant& t) {
  return static_cast<__int128>(t.seconds) * kNanosPerSecond + t.nanos;
}

// t + nanos. Fails with an "out of range: " message when the result leaves
// kMinInstantSeconds..=kMaxInstantSeconds (or when `t` itself is outside).
Result<Instant> add_nanos(const Instant& t, __int128 nanos);

// to - from in nanoseconds: exact, never fails for instants in range.
constexpr __int128 nanos_between(const Instant& from, const Instant& to) { return to_nanos(to) - to_nanos(from); }

// to - from in nanoseconds as a 64-bit count; fails with an "out of range: "
// message when the difference does not fit (about 292 years).
Result<int64_t> nanos_between_checked(const Instant& from, const Instant& to);

}  // namespace quilm::datetime
