// Temporal ± span (see shift.h). Dates, date-times and times are the span
// component's application; zoned values add the resolution between the
// calendar part and the exact time part.
#include "datetime/temporal/shift.h"

#include "datetime/span/apply.h"

namespace quilm::datetime {
namespace {

// The years, months, weeks and days of `s`, the time units zero.
Span calendar_part(const Span& s) {
  Magnitudes m{};
  for (Unit u : {Unit::kYears, Unit::kMonths, Unit::kWeeks, Unit::kDays}) m[index_of(u)] = s.magnitude(u);
  return *make_span(s.negative(), m);  // a subset of a valid span's counts
}

}  // namespace

Span directed(const Span& s, Direction dir) { return dir == Direction::kSubtract ? s.negated() : s; }

Result<Date> shift(const Date& d, const Span& s, Direction dir) { return add_span(d, directed(s, dir)); }

Result<DateTime> shift(const DateTime& dt, const Span& s, Direction dir) { return add_span(dt, directed(s, dir)); }

Result<Time> shift(const Time& t, const Span& s, Direction dir) { return add_span(t, directed(s, dir)); }

Result<Zoned> shift(const Zoned& z, const Span& s, Direction dir) {
  const Span span = directed(s, dir);
  const Nanos elapsed = time_part_nanos(span);
  if (!span.has_calendar_units()) return z.plus_nanos(elapsed);
  Result<DateTime> civil = add_span(z.civil(), calendar_part(span));
  if (!civil) return civil.error();
  Result<Zoned> resolved = resolve(*civil, z.zone(), Disambiguation::kCompatible);
  if (!resolved) return resolved;
  return resolved->plus_nanos(elapsed);
}

}  // namespace quilm::datetime
