/*
 * Divides a nanosecond magnitude greedily, from the chosen largest unit down to nanoseconds.
 */
#include "datetime/span/split.h"

namespace quilm::datetime {

Result<Span> split_nanos(bool negative, Nanos magnitude, Unit largest, Magnitudes into) {
  constexpr Nanos kSizes[kUnitCount] = {0, 0, 7 * Nanos{kNanosPerDay}, kNanosPerDay, kNanosPerHour, kNanosPerMinute,
                                        kNanosPerSecond, kNanosPerMilli, kNanosPerMicro, 1};
  for (int i = index_of(largest); i < kUnitCount; ++i) {
    // Example: 5'400'000'000'000 ns starting from hours gives 1 hour, then 30 minutes, with
    // nothing left over.
    const Nanos count = magnitude / kSizes[i];
    if (count > kUnitLimits[i]) return out_of_range(unit_name(static_cast<Unit>(i)), -kUnitLimits[i], kUnitLimits[i]);
    into[i] = static_cast<int64_t>(count);
    magnitude -= count * kSizes[i];
  }
  return make_span(negative, into);
}

}  // namespace quilm::datetime
