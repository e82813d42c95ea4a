// The proleptic Gregorian calendar in exact integer arithmetic: civil dates,
// times of day with nanoseconds and their combination, day counts from
// 1970-01-01, weekdays, days of the year and ISO weeks. Written here rather
// than taken from <ctime> or a library because the range (years -9999..=9999)
// and the exactness must not depend on the platform's time_t or locale.
#pragma once

#include <cstdint>

#include "datetime/result.h"

namespace quilm::datetime {

inline constexpr int kMinYear = -9999;
inline constexpr int kMaxYear = 9999;
inline constexpr int64_t kNanosPerSecond = 1'000'000'000;
inline constexpr int64_t kSecondsPerDay = 86'400;
inline constexpr int64_t kNanosPerDay = kSecondsPerDay * kNanosPerSecond;

struct Date {
  int year = 1970;  // -9999..=9999
  int month = 1;    // 1..=12
  int day = 1;      // 1..=days_in_month
  friend bool operator==(const Date&, const Date&) = default;
  friend auto operator<=>(const Date&, const Date&) = default;
};

struct Time {
  int hour = 0;            // 0..=23
  int minute = 0;          // 0..=59
  int second = 0;          // 0..=59
  int32_t nanosecond = 0;  // 0..=999'999'999
  friend bool operator==(const Time&, const Time&) = default;
  friend auto operator<=>(const Time&, const Time&) = default;
};

struct DateTime {
  Date date;
  Time time;
  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

constexpr bool is_leap_year(int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

constexpr int days_in_month(int64_t y, int m) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap_year(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to y-m-d (negative before). Valid for any year that
// fits in 32 bits; m and d must already be in range.
constexpr int64_t days_from_civil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;                                  // [0, 399]
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;  // [0, 365]
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // [0, 146096]
  return era * 146097 + doe - 719468;
}
constexpr int64_t days_from_civil(const Date& d) { return days_from_civil(d.year, d.month, d.day); }

// The date `days` after 1970-01-01. The caller keeps the result within the
// supported years (see date_from_days for the checked form).
constexpr Date civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;                                  // [0, 146096]
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);           // [0, 365]
  const int64_t mp = (5 * doy + 2) / 153;                                // [0, 11]
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return Date{static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

inline constexpr int64_t kMinDays = days_from_civil(kMinYear, 1, 1);
inline constexpr int64_t kMaxDays = days_from_civil(kMaxYear, 12, 31);

// ISO weekday of a day count: Monday 1 .. Sunday 7.
constexpr int iso_weekday_of_days(int64_t days) {
  const int64_t w = (days + 3) % 7;  // 1970-01-01 was a Thursday (3 with Monday 0)
  return static_cast<int>(w < 0 ? w + 7 : w) + 1;
}
constexpr int iso_weekday(const Date& d) { return iso_weekday_of_days(days_from_civil(d)); }

// Day of the year, 1..=366.
constexpr int day_of_year(const Date& d) {
  return static_cast<int>(days_from_civil(d) - days_from_civil(d.year, 1, 1)) + 1;
}

struct IsoWeek {
  int year;     // the ISO week-based year (may differ from the calendar year)
  int week;     // 1..=53
  int weekday;  // Monday 1 .. Sunday 7
};
IsoWeek iso_week(const Date& d);
// Number of ISO weeks in an ISO week-based year: 52 or 53.
int iso_weeks_in_year(int year);
// Day count of the Monday of ISO week 1 of an ISO week-based year.
int64_t iso_year_start_days(int year);

// Checked construction: the facility's range messages, fields checked in the
// order year, month, day (hour, minute, second, nanosecond).
Result<Date> make_date(int64_t year, int64_t month, int64_t day);
Result<Time> make_time(int64_t hour, int64_t minute, int64_t second, int64_t nanosecond);
// The date `days` after 1970-01-01, refused outside years -9999..=9999.
Result<Date> date_from_days(int64_t days);

// Nanoseconds since midnight, 0 ..< kNanosPerDay.
constexpr int64_t nanos_of_day(const Time& t) {
  return ((t.hour * int64_t{60} + t.minute) * 60 + t.second) * kNanosPerSecond + t.nanosecond;
}
constexpr Time time_from_nanos_of_day(int64_t n) {
  return Time{static_cast<int>(n / (3600 * kNanosPerSecond)), static_cast<int>(n / (60 * kNanosPerSecond) % 60),
              static_cast<int>(n / kNanosPerSecond % 60), static_cast<int32_t>(n % kNanosPerSecond)};
}

// Adds years*12+months with the day clamped to the target month's last day.
Result<Date> add_months(const Date& d, int64_t months);

}  // namespace quilm::datetime
