/*
 * Multiplies each unit count of a span by a whole factor. It also converts the scaling operator's
 * double scalar to int64_t, saturating at the ends.
 */
#include "datetime/span/scale.h"

#include <limits>

namespace quilm::datetime {

Result<Span> scale_span(const Span& s, int64_t factor) {
  const Nanos f = factor < 0 ? -Nanos{factor} : Nanos{factor};  // INT64_MIN included
  Magnitudes m{};
  for (int i = 0; i < kUnitCount; ++i) {
    const Nanos product = Nanos{s.magnitudes()[i]} * f;  // < 2^126: no overflow
    // Each unit is checked before narrowing, so the first unit over its limit names the failure.
    if (product > kUnitLimits[i]) {
      return out_of_range(unit_name(static_cast<Unit>(i)), -kUnitLimits[i], kUnitLimits[i]);
    }
    m[i] = static_cast<int64_t>(product);
  }
  // The sign flips when exactly one of the span and the factor is negative; a zero product loses
  // it in make_span.
  return make_span(s.negative() != (factor < 0), m);
}

int64_t saturating_int64(double whole) {
  if (whole >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (whole <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  if (whole != whole) return 0;  // NaN: callers refuse it first; no undefined conversion here either
  return static_cast<int64_t>(whole);
}

}  // namespace quilm::datetime
