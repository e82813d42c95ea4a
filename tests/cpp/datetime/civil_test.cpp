/*
 * Checks conversion between civil dates and day numbers counted from 1970-01-01, along with
 * weekdays, days of the year, ISO weeks, checked construction and month arithmetic. The day-count
 * test steps a Date one day at a time using days_in_month, so the conversions are compared against
 * a count that does not use their formulas.
 */
#include "datetime/calendar/civil.h"

#include <gtest/gtest.h>

namespace quilm::datetime {
namespace {

// An independent count: walk day by day from 1970-01-01 in both directions.
TEST(Civil, DayCountsMatchAWalkOverTheWholeRange) {
  Date d{1970, 1, 1};
  for (int64_t n = 0; n <= kMaxDays; ++n) {
    ASSERT_EQ(days_from_civil(d), n);
    ASSERT_EQ(civil_from_days(n), d);
    if (++d.day > days_in_month(d.year, d.month)) {
      d.day = 1;
      if (++d.month > 12) d = Date{d.year + 1, 1, 1};
    }
  }
  d = Date{1970, 1, 1};
  for (int64_t n = 0; n >= kMinDays; --n) {
    ASSERT_EQ(days_from_civil(d), n);
    ASSERT_EQ(civil_from_days(n), d);
    // Stepping back from day 1 decrements the month first, so days_in_month reads the previous
    // month; month 0 becomes December 31 of the year before.
    if (--d.day == 0) {
      if (--d.month == 0) d = Date{d.year - 1, 12, 31};
      else d.day = days_in_month(d.year, d.month);
    }
  }
}

TEST(Civil, WeekdaysDaysOfYearAndIsoWeeks) {
  EXPECT_EQ(iso_weekday(Date{2026, 4, 2}), 4);
  EXPECT_EQ(day_of_year(Date{2024, 12, 31}), 366);
  // An ISO week belongs to the year that holds its Thursday: Friday 2027-01-01 is in week 53 of
  // 2026, and Monday 2019-12-30 starts week 1 of 2020.
  struct Case { Date d; IsoWeek w; } cases[] = {
      {{2027, 1, 1}, {2026, 53, 5}},
      {{2026, 12, 31}, {2026, 53, 4}},
      {{2021, 1, 3}, {2020, 53, 7}},
      {{2019, 12, 30}, {2020, 1, 1}},
  };
  for (const auto& c : cases) {
    const IsoWeek w = iso_week(c.d);
    EXPECT_EQ(w.year, c.w.year);
    EXPECT_EQ(w.week, c.w.week);
    EXPECT_EQ(w.weekday, c.w.weekday);
  }
}

TEST(Civil, CheckedConstructionAndMonthArithmetic) {
  EXPECT_EQ(make_date(2026, 13, 1).message(),
            "out of range: parameter 'month' is not in the required range of 1..=12");
  EXPECT_EQ(make_date(10000, 1, 1).message(),
            "out of range: parameter 'year' is not in the required range of -9999..=9999");
  EXPECT_FALSE(make_date(2026, 2, 29).ok());
  // A day past the end of the target month is clamped, so January 31 plus one month gives February
  // 28 in 2026.
  EXPECT_EQ(*add_months(Date{2026, 1, 31}, 1), (Date{2026, 2, 28}));
  EXPECT_EQ(*add_months(Date{2024, 2, 29}, 12), (Date{2025, 2, 28}));
  EXPECT_EQ(*add_months(Date{-1, 1, 15}, -1), (Date{-2, 12, 15}));
  EXPECT_FALSE(add_months(Date{9999, 12, 1}, 1).ok());
  EXPECT_FALSE(add_months(Date{0, 1, 1}, INT64_MIN).ok());
}

}  // namespace
}  // namespace quilm::datetime
