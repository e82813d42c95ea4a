// Instant arithmetic in plain integers: civil date-time and offset to Unix
// seconds and back through the calendar's day counts, and checked 128-bit
// nanosecond sums (a span's time part can exceed 64-bit nanoseconds).
#include "datetime/zone/instant.h"

#include <limits>

namespace quilm::datetime {
namespace {

// Integer division rounded toward negative infinity. C++ division truncates toward zero, so one is
// subtracted when there is a remainder and the signs differ. For example, floor_div(-1, 86400) is
// 0 - 1 = -1.
constexpr int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

Failure instant_out_of_range() { return out_of_range("year", kMinYear, kMaxYear); }

bool in_range(int64_t seconds) { return seconds >= kMinInstantSeconds && seconds <= kMaxInstantSeconds; }

}  // namespace

// The civil fields are counted as if they were UTC seconds, and then the offset is subtracted.
// Midnight at +01:00 (offset 3600) is therefore 23:00 of the previous day in UTC. The nanoseconds
// pass through unchanged.
Instant instant_from_civil(const DateTime& civil, int32_t offset_seconds) {
  const int64_t local = days_from_civil(civil.date) * kSecondsPerDay +
                        (civil.time.hour * int64_t{3600} + civil.time.minute * 60 + civil.time.second);
  return Instant{local - offset_seconds, civil.time.nanosecond};
}

DateTime civil_from_instant(const Instant& t, int32_t offset_seconds) {
  const int64_t local = t.seconds + offset_seconds;
  // Flooring keeps second_of_day in 0..86399 for local times before the epoch. For example, local
  // = -1 gives day -1 and second 86399, which is 1969-12-31T23:59:59.
  const int64_t days = floor_div(local, kSecondsPerDay);
  const int64_t second_of_day = local - days * kSecondsPerDay;
  return DateTime{civil_from_days(days), time_from_nanos_of_day(second_of_day * kNanosPerSecond + t.nanos)};
}

Result<DateTime> civil_in_range(const Instant& t, int32_t offset_seconds) {
  // The day range is checked as well, because an instant inside the instant range can still land
  // outside the civil years once the offset is added.
  if (!in_range(t.seconds)) return instant_out_of_range();
  const int64_t days = floor_div(t.seconds + offset_seconds, kSecondsPerDay);
  if (days < kMinDays || days > kMaxDays) return instant_out_of_range();
  return civil_from_instant(t, offset_seconds);
}

Result<Instant> add_nanos(const Instant& t, __int128 nanos) {
  // Anything this large leaves the range anyway; the bound keeps the sum exact.
  constexpr __int128 kBound = static_cast<__int128>(int64_t{1} << 62) * kNanosPerSecond;
  if (!in_range(t.seconds) || nanos > kBound || nanos < -kBound) return instant_out_of_range();
  // The remainder is normalized so nanos stays non-negative. For example, total = -1 gives seconds
  // 0 and rest -1, which becomes -1 second and 999999999 nanoseconds.
  const __int128 total = to_nanos(t) + nanos;
  __int128 seconds = total / kNanosPerSecond;
  __int128 rest = total % kNanosPerSecond;
  if (rest < 0) {
    rest += kNanosPerSecond;
    --seconds;
  }
  if (seconds < kMinInstantSeconds || seconds > kMaxInstantSeconds) return instant_out_of_range();
  return Instant{static_cast<int64_t>(seconds), static_cast<int32_t>(rest)};
}

// nanos_between is exact in 128 bits. This function only narrows the result, and reports the int64
// limits when the difference does not fit.
Result<int64_t> nanos_between_checked(const Instant& from, const Instant& to) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  const __int128 d = nanos_between(from, to);
  if (d < kMin || d > kMax) return out_of_range("nanoseconds", kMin, kMax);
  return static_cast<int64_t>(d);
}

}  // namespace quilm::datetime
