/*
 * Turns differences of civil values into spans. Dates subtract their day counts directly, while
 * date-times, nanosecond counts and times of day go through a signed split.
 */
#include "datetime/span/difference.h"

#include "datetime/span/split.h"

namespace quilm::datetime {
namespace {

// split_nanos takes a sign and a magnitude separately, so n is broken into both.
Result<Span> split_signed(Nanos n, Unit largest) { return split_nanos(n < 0, n < 0 ? -n : n, largest, Magnitudes{}); }

}  // namespace

Result<Span> date_difference(const Date& l, const Date& r) {
  return span_of_unit(Unit::kDays, days_from_civil(l) - days_from_civil(r));
}

Result<Span> datetime_difference(const DateTime& l, const DateTime& r) {
  return split_signed(epoch_nanos(l) - epoch_nanos(r), Unit::kDays);
}

Result<Span> span_from_nanos(Nanos n) { return split_signed(n, Unit::kHours); }

Span time_difference(const Time& l, const Time& r) {
  // Less than a day: always within the hours' limit.
  return *span_from_nanos(Nanos{nanos_of_day(l)} - nanos_of_day(r));
}

}  // namespace quilm::datetime
