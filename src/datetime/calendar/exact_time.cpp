/*
 * Turns 128-bit nanosecond counts from the epoch back into civil date-times and into seconds as a
 * double.
 */
#include "datetime/calendar/exact_time.h"

namespace quilm::datetime {

Result<DateTime> datetime_from_epoch_nanos(Nanos n) {
  // Floor division: n = -1 gives day -1 and 86'399'999'999'999 ns into it,
  // 1969-12-31T23:59:59.999999999.
  const Nanos days = floor_div(n, kNanosPerDay);
  if (days < kMinDays || days > kMaxDays) return out_of_range("year", kMinYear, kMaxYear);
  return DateTime{civil_from_days(static_cast<int64_t>(days)),
                  time_from_nanos_of_day(static_cast<int64_t>(floor_mod(n, kNanosPerDay)))};
}

double nanos_to_seconds(Nanos n) {
  const Nanos whole = n / kNanosPerSecond;  // toward zero: both parts share the sign
  return static_cast<double>(whole) + static_cast<double>(n - whole * kNanosPerSecond) / 1e9;
}

}  // namespace quilm::datetime
