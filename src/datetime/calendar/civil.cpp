/*
 * Checked construction and ISO week arithmetic over the day counts of civil.h: the checked
 * functions refuse a field outside its range with one uniform message, and the ISO week functions
 * all derive from the day count of a week-based year's first Monday.
 */
#include "datetime/calendar/civil.h"

#include <string>

namespace quilm::datetime {

// For example "out of range: parameter 'month' is not in the required range of 1..=12".
Failure out_of_range(const char* parameter, long long lo, long long hi) {
  return Failure{"out of range: parameter '" + std::string(parameter) + "' is not in the required range of " +
                 std::to_string(lo) + "..=" + std::to_string(hi)};
}

int64_t iso_year_start_days(int year) {
  // ISO week 1 is the week holding January 4, so its Monday is January 4 minus its weekday less
  // one: for 2020, January 4 is a Saturday (6), giving 2019-12-30.
  const int64_t jan4 = days_from_civil(year, 1, 4);
  return jan4 - (iso_weekday_of_days(jan4) - 1);
}

int iso_weeks_in_year(int year) {
  return static_cast<int>((iso_year_start_days(year + 1) - iso_year_start_days(year)) / 7);
}

IsoWeek iso_week(const Date& d) {
  const int64_t days = days_from_civil(d);
  int year = d.year;
  // Early January can belong to the previous week-based year and late December to the next:
  // 2021-01-01 precedes 2021's start (2021-01-04), so it is week 53 of 2020.
  if (days < iso_year_start_days(year)) {
    --year;
  } else if (days >= iso_year_start_days(year + 1)) {
    ++year;
  }
  return IsoWeek{year, static_cast<int>((days - iso_year_start_days(year)) / 7) + 1, iso_weekday_of_days(days)};
}

Result<Date> make_date(int64_t year, int64_t month, int64_t day) {
  if (year < kMinYear || year > kMaxYear) return out_of_range("year", kMinYear, kMaxYear);
  if (month < 1 || month > 12) return out_of_range("month", 1, 12);
  const int dim = days_in_month(year, static_cast<int>(month));
  if (day < 1 || day > dim) return out_of_range("day", 1, dim);
  return Date{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

Result<Time> make_time(int64_t hour, int64_t minute, int64_t second, int64_t nanosecond) {
  if (hour < 0 || hour > 23) return out_of_range("hour", 0, 23);
  if (minute < 0 || minute > 59) return out_of_range("minute", 0, 59);
  if (second < 0 || second > 59) return out_of_range("second", 0, 59);
  if (nanosecond < 0 || nanosecond > 999'999'999) return out_of_range("nanosecond", 0, 999'999'999);
  return Time{static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second),
              static_cast<int32_t>(nanosecond)};
}

Result<Date> date_from_days(int64_t days) {
  if (days < kMinDays || days > kMaxDays) return out_of_range("date", kMinDays, kMaxDays);
  return civil_from_days(days);
}

Result<Date> add_months(const Date& d, int64_t months) {
  // Bounded first so that the month arithmetic below cannot overflow.
  constexpr int64_t kSpan = int64_t{kMaxYear - kMinYear + 1} * 12;
  if (months < -kSpan || months > kSpan) return out_of_range("months", -kSpan, kSpan);
  const int64_t index = int64_t{d.year} * 12 + (d.month - 1) + months;
  // Floor division so negative years split correctly: index -1 gives year -1 and month 12.
  const int64_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
  const int month = static_cast<int>(index - year * 12) + 1;
  if (year < kMinYear || year > kMaxYear) return out_of_range("year", kMinYear, kMaxYear);
  const int dim = days_in_month(year, month);
  // The day is clamped, so 2021-01-31 plus one month gives 2021-02-28.
  return Date{static_cast<int>(year), month, d.day < dim ? d.day : dim};
}

}  // namespace quilm::datetime
