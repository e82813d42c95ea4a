/*
 * Implements span queries and the checked ways of building a span. Each count is held as a
 * non-negative magnitude with one shared sign. make_span validates the magnitudes against
 * kUnitLimits and a folded seconds total before it sets the private fields, and span_of_unit turns
 * a signed count into that form.
 */
#include "datetime/span/span.h"

#include <cmath>

namespace quilm::datetime {
namespace {

constexpr const char* kUnitNames[kUnitCount] = {"years",   "months",       "weeks",        "days",
                                                "hours",   "minutes",      "seconds",      "milliseconds",
                                                "microseconds", "nanoseconds"};

Failure unit_out_of_range(int i) { return out_of_range(kUnitNames[i], -kUnitLimits[i], kUnitLimits[i]); }

}  // namespace

const char* unit_name(Unit u) { return kUnitNames[index_of(u)]; }

bool Span::is_zero() const {
  for (int64_t m : magnitudes_) {
    if (m != 0) return false;
  }
  return true;
}

bool Span::has_calendar_units() const {
  return magnitude(Unit::kYears) != 0 || magnitude(Unit::kMonths) != 0 || magnitude(Unit::kWeeks) != 0 ||
         magnitude(Unit::kDays) != 0;
}

Span Span::negated() const {
  Span s = *this;
  // A zero span keeps negative_ false, so it has one representation and the defaulted operator==
  // finds it equal to Span{}.
  s.negative_ = !negative_ && !is_zero();
  return s;
}

Unit Span::largest_unit() const {
  for (int i = 0; i < kUnitCount; ++i) {
    // Units are indexed largest first, so the first non-zero one is the largest.
    if (magnitudes_[i] != 0) return static_cast<Unit>(i);
  }
  return Unit::kNanoseconds;
}

Result<Span> make_span(bool negative, const Magnitudes& magnitudes) {
  for (int i = 0; i < kUnitCount; ++i) {
    // Negative magnitudes are refused too, because the sign lives only in `negative`.
    if (magnitudes[i] < 0 || magnitudes[i] > kUnitLimits[i]) return unit_out_of_range(i);
  }
  // The data text folds the sub-second units into the seconds; that count
  // must itself be a valid seconds count for the text to read back.
  const Nanos sub = Nanos{magnitudes[index_of(Unit::kMilliseconds)]} * kNanosPerMilli +
                    Nanos{magnitudes[index_of(Unit::kMicroseconds)]} * kNanosPerMicro +
                    magnitudes[index_of(Unit::kNanoseconds)];
  const int64_t seconds_limit = kUnitLimits[index_of(Unit::kSeconds)];
  // Example: 0 seconds and 1'500 milliseconds give sub = 1'500'000'000, which adds one whole
  // second to the seconds count checked here.
  if (magnitudes[index_of(Unit::kSeconds)] + sub / kNanosPerSecond > seconds_limit) {
    return out_of_range("seconds (sub-second units included)", -seconds_limit, seconds_limit);
  }
  Span s;
  s.magnitudes_ = magnitudes;
  s.negative_ = negative && !s.is_zero();
  return s;
}

Result<Span> span_of_unit(Unit u, int64_t count) {
  const int i = index_of(u);
  // The count is refused before its magnitude is taken, so even INT64_MIN never reaches -count.
  if (count < -kUnitLimits[i] || count > kUnitLimits[i]) return unit_out_of_range(i);
  Magnitudes m{};
  m[i] = count < 0 ? -count : count;
  return make_span(count < 0, m);
}

Result<int64_t> count_from_double(Unit u, double whole) {
  const int i = index_of(u);
  // Below 2^63 the conversion is defined; the limit check follows on integers.
  if (!(std::fabs(whole) < 9223372036854775808.0)) return unit_out_of_range(i);
  const auto count = static_cast<int64_t>(whole);
  if (count < -kUnitLimits[i] || count > kUnitLimits[i]) return unit_out_of_range(i);
  return count;
}

Nanos time_part_nanos(const Span& s) {
  Nanos total = 0;
  // Example: PT1H30M sums 3'600'000'000'000 + 1'800'000'000'000 = 5'400'000'000'000 nanoseconds.
  // The span's sign is applied once, at the end.
  for (int i = index_of(Unit::kHours); i < kUnitCount; ++i) total += Nanos{s.magnitudes()[i]} * kUnitNanos[i];
  return s.negative() ? -total : total;
}

}  // namespace quilm::datetime
