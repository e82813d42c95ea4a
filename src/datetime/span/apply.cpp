#include "datetime/span/apply.h"

namespace quilm::datetime {
namespace {

Failure year_out_of_range() { return out_of_range("year", kMinYear, kMaxYear); }

// Steps shared by dates and date-times: years and months with clamping, then
// weeks, days and `carried_days`, giving the day count of the new date.
Result<Date> add_calendar(const Date& d, const Span& s, Nanos carried_days) {
  const int64_t months = s.count(Unit::kYears) * 12 + s.count(Unit::kMonths);
  // More months than the supported years hold always leave them.
  constexpr int64_t kMonthsInRange = int64_t{kMaxYear - kMinYear + 1} * 12;
  if (months < -kMonthsInRange || months > kMonthsInRange) return year_out_of_range();
  Date moved = d;
  if (months != 0) {
    Result<Date> m = add_months(d, months);
    if (!m) return m;
    moved = *m;
  }
  const Nanos days = Nanos{days_from_civil(moved)} + Nanos{s.count(Unit::kWeeks)} * 7 + s.count(Unit::kDays) +
                     carried_days;
  if (days < kMinDays || days > kMaxDays) return year_out_of_range();
  return civil_from_days(static_cast<int64_t>(days));
}

}  // namespace

Result<Date> add_span(const Date& d, const Span& s) {
  return add_calendar(d, s, time_part_nanos(s) / kNanosPerDay);  // truncated toward zero
}

Result<DateTime> add_span(const DateTime& dt, const Span& s) {
  const Nanos total = Nanos{nanos_of_day(dt.time)} + time_part_nanos(s);
  Result<Date> date = add_calendar(dt.date, s, floor_div(total, kNanosPerDay));
  if (!date) return date.error();
  return DateTime{*date, time_from_nanos_of_day(static_cast<int64_t>(floor_mod(total, kNanosPerDay)))};
}

Result<Time> add_span(const Time& t, const Span& s) {
  if (s.has_calendar_units()) return Failure{kTimeHasNoCalendarAnchor};
  const Nanos total = Nanos{nanos_of_day(t)} + time_part_nanos(s);
  return time_from_nanos_of_day(static_cast<int64_t>(floor_mod(total, kNanosPerDay)));
}

Result<Nanos> span_length_from(const DateTime& anchor, const Span& s) {
  Result<DateTime> end = add_span(anchor, s);
  if (!end) return end.error();
  return epoch_nanos(*end) - epoch_nanos(anchor);
}

}  // namespace quilm::datetime
