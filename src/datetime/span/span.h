// The span value: signed counts of ten units (years down to nanoseconds)
// sharing one sign, each within its unit's limit. A span is not normalised:
// PT36H stays 36 hours and P1M is not P30D. The fields are private so that
// every span in existence satisfies the limits; build spans with make_span or
// span_of_unit, which check them.
#pragma once

#include <array>
#include <cstdint>

#include "datetime/calendar/exact_time.h"
#include "datetime/result.h"

namespace quilm::datetime {

enum class Unit : uint8_t {
  kYears,
  kMonths,
  kWeeks,
  kDays,
  kHours,
  kMinutes,
  kSeconds,
  kMilliseconds,
  kMicroseconds,
  kNanoseconds,
};
inline constexpr int kUnitCount = 10;
constexpr int index_of(Unit u) { return static_cast<int>(u); }

// Largest magnitude of each unit's count, indexed by Unit.
inline constexpr std::array<int64_t, kUnitCount> kUnitLimits = {
    19'998,  239'976,  1'043'497, 7'304'484, 175'307'616, 10'518'456'960, 631'107'417'600, 631'107'417'600'000,
    631'107'417'600'000'000, 9'223'372'036'854'775'807};

// Nanoseconds in one unit of hours and below (0 for the calendar units).
inline constexpr std::array<Nanos, kUnitCount> kUnitNanos = {
    0, 0, 0, 0, kNanosPerHour, kNanosPerMinute, kNanosPerSecond, kNanosPerMilli, kNanosPerMicro, 1};

// "years", "months", "weeks", "days", "hours", "minutes", "seconds",
// "milliseconds", "microseconds", "nanoseconds".
const char* unit_name(Unit u);

using Magnitudes = std::array<int64_t, kUnitCount>;

class Span {
 public:
  constexpr Span() = default;  // the zero span

  bool negative() const { return negative_; }
  // The unit's count without its sign, 0..=kUnitLimits[u].
  int64_t magnitude(Unit u) const { return magnitudes_[index_of(u)]; }
  // The unit's count with the span's sign.
  int64_t count(Unit u) const { return negative_ ? -magnitude(u) : magnitude(u); }
  const Magnitudes& magnitudes() const { return magnitudes_; }

  bool is_zero() const;
  // True when years, months, weeks or days is non-zero.
  bool has_calendar_units() const;
  // The same magnitudes with the other sign (the zero span stays zero). Never
  // fails: the limits are symmetric.
  Span negated() const;
  // The largest unit with a non-zero count; kNanoseconds for the zero span.
  Unit largest_unit() const;

  friend bool operator==(const Span&, const Span&) = default;

 private:
  friend Result<Span> make_span(bool negative, const Magnitudes& magnitudes);
  bool negative_ = false;
  Magnitudes magnitudes_{};
};

// A span from magnitudes (each >= 0) and one sign. Fails with
// "out of range: parameter '{unit}' is not in the required range of
// -{limit}..={limit}" for the first unit beyond its limit. Also fails when the
// seconds with the sub-second units folded in (as the data text writes them)
// exceed the seconds limit, so that every span has a data text that reads
// back. A zero span is never negative.
Result<Span> make_span(bool negative, const Magnitudes& magnitudes);

// A span with one unit set to the signed `count` (DAYS(5), HOURS(-2)).
Result<Span> span_of_unit(Unit u, int64_t count);

// A unit count from a double that the caller has already found finite and
// integral: the count, or the unit's "out of range: " failure when its
// magnitude exceeds the limit (huge values included; no undefined conversion).
Result<int64_t> count_from_double(Unit u, double whole);

// The time units (hours down to nanoseconds) summed into one exact signed
// duration in nanoseconds.
Nanos time_part_nanos(const Span& s);

}  // namespace quilm::datetime
