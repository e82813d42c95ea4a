// Field values of dates and times, shared by formatting and by the agreement
// checks of parsing.
#include "datetime/directives/slot_values.h"

namespace quilm::datetime {

int64_t date_slot_value(Slot s, const Date& d) {
  switch (s) {
    case Slot::kYear:
      return d.year;
    case Slot::kYear2:
      // Flooring keeps %C%y round-tripping: -44 gives century -1 and year 56, and -1 * 100 + 56 =
      // -44.
      return floor_mod(d.year, 100);
    case Slot::kCentury:
      return floor_div(d.year, 100);
    case Slot::kIsoYear:
      return iso_week(d).year;
    case Slot::kIsoYear2:
      return floor_mod(iso_week(d).year, 100);
    case Slot::kMonth:
      return d.month;
    case Slot::kDay:
      return d.day;
    case Slot::kDayOfYear:
      return day_of_year(d);
    case Slot::kWeekdayMon1:
      return iso_weekday(d);
    case Slot::kWeekdaySun0:
      // Sunday, ISO 7, becomes 0.
      return iso_weekday(d) % 7;
    case Slot::kWeekSun:
      // Days before the year's first Sunday are week 0. If January 1 is a Monday, (0 + 7 - 1) / 7
      // = 0; if it is a Sunday, (0 + 7 - 0) / 7 = 1.
      return (day_of_year(d) - 1 + 7 - iso_weekday(d) % 7) / 7;
    case Slot::kWeekMon:
      return (day_of_year(d) - 1 + 7 - (iso_weekday(d) - 1)) / 7;
    case Slot::kIsoWeek:
      return iso_week(d).week;
    case Slot::kQuarter:
      return (d.month - 1) / 3 + 1;
    default:
      return 0;
  }
}

int64_t time_slot_value(Slot s, const Time& t) {
  switch (s) {
    case Slot::kHour:
      return t.hour;
    case Slot::kHour12:
      // Hours 0 and 12 both give 12.
      return t.hour % 12 == 0 ? 12 : t.hour % 12;
    case Slot::kMeridiem:
      return t.hour >= 12 ? 1 : 0;
    case Slot::kMinute:
      return t.minute;
    case Slot::kSecond:
      return t.second;
    case Slot::kFraction:
      return t.nanosecond;
    default:
      return 0;
  }
}

}  // namespace quilm::datetime
