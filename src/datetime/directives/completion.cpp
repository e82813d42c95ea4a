// The completeness rules that turn parsed fields into a date and a time.
// Every field that did not build the value is checked against it with the
// same field values formatting writes (slot_values.h), so a parsed weekday,
// day of year or week number that contradicts the date is refused.
#include <string>

#include "datetime/directives/english_names.h"
#include "datetime/directives/parsed_fields.h"
#include "datetime/directives/slot_values.h"

namespace quilm::datetime {
namespace {

// The combinations are listed in the order complete_date tries them.
constexpr const char* kIncompleteDate =
    "the format gives no complete date: expected year, month and day; ISO week-based year (%G), ISO week (%V) "
    "and weekday; year and day of year (%j); or year, week number (%U or %W) and weekday";

// The magnitude is padded to four digits with the sign in front: -44 gives "-0044", 12345 stays
// "12345".
std::string year_text(int64_t y) {
  std::string digits = std::to_string(y < 0 ? -y : y);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return (y < 0 ? "-" : "") + digits;
}

std::string two(int v) {
  std::string text = v < 10 ? "0" : "";
  text += std::to_string(v);
  return text;
}

std::string date_text(const Date& d) { return year_text(d.year) + "-" + two(d.month) + "-" + two(d.day); }

// Dereferences the directive that filled the slot, so it is called only for slots the parse set.
std::string source_label(const ParsedFields& f, Slot s) {
  return directive_label(*f.source[static_cast<size_t>(s)]);
}

// Weekday slots are shown by name; a Sunday-based 0 is Sunday, passed on as 7 like the other
// weekday numbers here.
std::string field_value_text(Slot s, int64_t v) {
  if (s == Slot::kWeekdayMon1) return std::string(weekday_name(static_cast<int>(v), false));
  if (s == Slot::kWeekdaySun0) return std::string(weekday_name(v == 0 ? 7 : static_cast<int>(v), false));
  return std::to_string(v);
}

Result<Date> from_days(int64_t days) { return date_from_days(days); }

Result<Date> iso_week_date(int64_t iso_year, int64_t week, int weekday) {
  const int weeks = iso_weeks_in_year(static_cast<int>(iso_year));
  if (week > weeks) return out_of_range("ISO week", 1, weeks);
  // The Monday of week 1 plus whole weeks plus the weekday: 2020, week 1, Monday 1 gives
  // 2019-12-30; from_days refuses a result outside the supported years.
  return from_days(iso_year_start_days(static_cast<int>(iso_year)) + 7 * (week - 1) + (weekday - 1));
}

Result<Date> ordinal_date(int64_t year, int64_t day_of_year) {
  // make_date checks the year first, so an out-of-range year is reported as the year rather than
  // as the day of year.
  auto jan1 = make_date(year, 1, 1);
  if (!jan1) return jan1;
  const int days = is_leap_year(year) ? 366 : 365;
  if (day_of_year > days) return out_of_range("day of year", 1, days);
  return from_days(days_from_civil(*jan1) + day_of_year - 1);
}

// Week 1 starts on the year's first Sunday (%U) or Monday (%W); the days
// before it are week 0.
Result<Date> week_date(const ParsedFields& f, int64_t year, Slot week_slot, int weekday) {
  auto jan1 = make_date(year, 1, 1);
  if (!jan1) return jan1;
  const bool sunday_based = week_slot == Slot::kWeekSun;
  // Both indexes count from the week's first day: Sunday is 0 for %U, Monday is 0 for %W.
  const int jan1_index = sunday_based ? iso_weekday(*jan1) % 7 : iso_weekday(*jan1) - 1;
  const int day_index = sunday_based ? weekday % 7 : weekday - 1;
  // Offset from January 1 of the first day that starts a week; 0 when January 1 itself does.
  const int64_t first_week_start = (7 - jan1_index) % 7;
  const int64_t offset = first_week_start + 7 * (f.get(week_slot) - 1) + day_index;
  // For %W in 2021, January 1 is a Friday (index 4), week 1 starts at offset 3 (January 4), and
  // week 0's Monday would be offset -4, so it is refused as absent; offsets past the year's last
  // day are refused too.
  if (offset < 0 || offset >= (is_leap_year(year) ? 366 : 365)) {
    return Failure{"week " + std::to_string(f.get(week_slot)) + " (" + source_label(f, week_slot) + ") of " +
                   year_text(year) + " has no " + std::string(weekday_name(weekday, false))};
  }
  return from_days(days_from_civil(*jan1) + offset);
}

}  // namespace

Result<Date> complete_date(const ParsedFields& f) {
  std::optional<int64_t> year;
  if (f.has(Slot::kYear)) {
    year = f.get(Slot::kYear);
  } else if (f.has(Slot::kCentury)) {
    // A century without a two-digit year means its first year: century 19 alone gives 1900, with
    // 84 it gives 1984.
    year = f.get(Slot::kCentury) * 100 + (f.has(Slot::kYear2) ? f.get(Slot::kYear2) : 0);
  } else if (f.has(Slot::kYear2)) {
    year = year_from_two_digits(f.get(Slot::kYear2));
  }
  std::optional<int64_t> iso_year;
  if (f.has(Slot::kIsoYear)) {
    iso_year = f.get(Slot::kIsoYear);
  } else if (f.has(Slot::kIsoYear2)) {
    iso_year = year_from_two_digits(f.get(Slot::kIsoYear2));
  }
  // Normalized to Monday 1 .. Sunday 7, with 0 meaning no weekday was parsed, which the week-based
  // combinations below require.
  int weekday = 0;
  if (f.has(Slot::kWeekdayMon1)) {
    weekday = static_cast<int>(f.get(Slot::kWeekdayMon1));
  } else if (f.has(Slot::kWeekdaySun0)) {
    weekday = f.get(Slot::kWeekdaySun0) == 0 ? 7 : static_cast<int>(f.get(Slot::kWeekdaySun0));
  }

  std::optional<Result<Date>> date;  // the incomplete-date text is made only when needed
  // The first complete combination builds the date; any other parsed fields are only checked
  // afterwards.
  if (year && f.has(Slot::kMonth) && f.has(Slot::kDay)) {
    date = make_date(*year, f.get(Slot::kMonth), f.get(Slot::kDay));
  } else if (iso_year && f.has(Slot::kIsoWeek) && weekday != 0) {
    date = iso_week_date(*iso_year, f.get(Slot::kIsoWeek), weekday);
  } else if (year && f.has(Slot::kDayOfYear)) {
    date = ordinal_date(*year, f.get(Slot::kDayOfYear));
  } else if (year && f.has(Slot::kWeekSun) && weekday != 0) {
    date = week_date(f, *year, Slot::kWeekSun, weekday);
  } else if (year && f.has(Slot::kWeekMon) && weekday != 0) {
    date = week_date(f, *year, Slot::kWeekMon, weekday);
  }
  if (!date) return Failure{kIncompleteDate};
  if (!date->ok()) return *date;
  const Date result = date->value();
  for (size_t i = 0; i < kSlotCount; ++i) {
    const Slot s = static_cast<Slot>(i);
    if (!is_date_slot(s) || !f.has(s)) continue;
    // The fields that built the date are checked too; a parsed Friday with year 2021, month 1 and
    // day 4 is refused, since that date is a Monday.
    if (date_slot_value(s, result) != f.get(s)) {
      return Failure{"the " + std::string(f.source[i]->param) + " " + field_value_text(s, f.get(s)) + " (" +
                     source_label(f, s) + ") does not agree with the date " + date_text(result)};
    }
  }
  return result;
}

Result<Time> complete_time(const ParsedFields& f) {
  const bool has_hour = f.has(Slot::kHour) || f.has(Slot::kHour12);
  // Each finer field needs the next coarser one, so a lone minute, or a second without a minute,
  // is refused instead of defaulting the missing field.
  if (f.has(Slot::kMinute) && !has_hour) {
    return Failure{"the minute (" + source_label(f, Slot::kMinute) + ") needs an hour"};
  }
  if (f.has(Slot::kSecond) && !f.has(Slot::kMinute)) {
    return Failure{"the second (" + source_label(f, Slot::kSecond) + ") needs a minute"};
  }
  if (f.has(Slot::kFraction) && !f.has(Slot::kSecond)) {
    return Failure{"the fraction of the second (" + source_label(f, Slot::kFraction) + ") needs a second"};
  }
  if (f.has(Slot::kMeridiem) && !has_hour) {
    return Failure{source_label(f, Slot::kMeridiem) + " needs an hour"};
  }
  int64_t hour = 0;
  if (f.has(Slot::kHour)) {
    hour = f.get(Slot::kHour);
  } else if (f.has(Slot::kHour12)) {
    // On the 12-hour clock 12 becomes 0 before PM (meridiem 1) adds 12, so 12 AM is 0, 12 PM is 12
    // and 3 PM is 15; without a meridiem the hour reads as AM.
    hour = f.get(Slot::kHour12) % 12 + (f.has(Slot::kMeridiem) && f.get(Slot::kMeridiem) == 1 ? 12 : 0);
  }
  // An absent minute, second or fraction defaults to 0; make_time range-checks all four.
  Result<Time> time = make_time(hour, f.has(Slot::kMinute) ? f.get(Slot::kMinute) : 0,
                                f.has(Slot::kSecond) ? f.get(Slot::kSecond) : 0,
                                f.has(Slot::kFraction) ? f.get(Slot::kFraction) : 0);
  if (!time) return time;
  // A 12-hour hour or meridiem must agree with the hour actually used, which matters when a
  // 24-hour hour also set it: a 24-hour 15 given with AM is refused.
  for (const Slot s : {Slot::kHour12, Slot::kMeridiem}) {
    if (!f.has(s) || time_slot_value(s, *time) == f.get(s)) continue;
    const std::string value = s == Slot::kMeridiem ? (f.get(s) == 1 ? "PM" : "AM") : std::to_string(f.get(s));
    return Failure{"the " + std::string(f.source[static_cast<size_t>(s)]->param) + " " + value + " (" +
                   source_label(f, s) + ") does not agree with the hour " + std::to_string(time->hour)};
  }
  return time;
}

}  // namespace quilm::datetime
