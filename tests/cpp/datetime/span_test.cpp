/*
 * Tests span arithmetic: adding a span to a date, a date-time or a time, the limits of each unit,
 * and scaling, summing, comparing and subtracting spans, plus a span's exact length from an
 * anchor. Rows from the included oracle table check additions and differences against fixed
 * expected values. The hand-written cases read their spans from data text through S(). Random sums
 * check that adding two spans, then applying the sum from kSpanAnchor, lands where applying them
 * one after the other lands. Failures are compared by their full message text, so changing a
 * message's wording breaks these tests.
 */
#include <gtest/gtest.h>

#include <random>

#include "datetime/span/apply.h"
#include "datetime/span/difference.h"
#include "datetime/span/relative.h"
#include "datetime/span/scale.h"
#include "datetime/span/span.h"
#include "datetime/text/span_parse.h"
#include "datetime/text/span_write.h"

namespace quilm::datetime {
namespace {

// A span stated as a sign and unsigned magnitudes, the form the oracle table is written in.
struct SpanSpec {
  bool negative;
  Magnitudes m;
};
// Dereferences without a check, so every table row must describe a span that make_span accepts.
Span make(const SpanSpec& s) { return *make_span(s.negative, s.m); }

// These structs are filled positionally by the included oracle table, so their field order must
// match its initialisers.
struct DateAddCase {
  Date date;
  SpanSpec span;
  // false means the addition must fail; the date test then expects the year-range message.
  bool ok;
  Date expected;
};
struct DateTimeAddCase {
  Date date;
  Time time;
  SpanSpec span;
  bool ok;
  Date expected_date;
  Time expected_time;
};
// The expected span is left minus right, which datetime_difference returns for (l, r).
struct DifferenceCase {
  Date l_date;
  Time l_time;
  Date r_date;
  Time r_time;
  SpanSpec expected;
};
#include "oracle/span_oracle_cases.inc"

// Spans are written as their data text in these tests; parse_span is tested
// on its own in text_test.cpp.
Span S(std::string_view text) {
  // A failed read is reported as a test failure and then gives a zero Span, so the calling test
  // can go on.
  Result<Span> s = parse_span(text);
  EXPECT_TRUE(s.ok()) << text << ": " << (s ? "" : s.message());
  return s ? *s : Span{};
}
// A failure becomes "failed: " plus its message, so one string comparison covers both outcomes.
std::string iso(const Result<Span>& s) { return s ? span_iso_text(*s) : "failed: " + s.message(); }

const std::string kYearOutOfRange = "out of range: parameter 'year' is not in the required range of -9999..=9999";

// start + span = expected, for dates, date-times and times alike.
template <class T>
struct AddCase {
  T start;
  const char* span;
  T expected;
};
template <class T, size_t N>
void expect_additions(const AddCase<T> (&cases)[N]) {
  for (const auto& c : cases) {
    const Result<T> r = add_span(c.start, S(c.span));
    ASSERT_TRUE(r.ok()) << c.span << ": " << r.message();
    EXPECT_EQ(*r, c.expected) << c.span;
  }
}

TEST(SpanOracle, DatePlusSpanMatchesPythonDatetime) {
  for (const auto& c : kDateAddCases) {
    const Result<Date> r = add_span(c.date, make(c.span));
    ASSERT_EQ(r.ok(), c.ok) << span_iso_text(make(c.span));
    if (c.ok) {
      EXPECT_EQ(*r, c.expected) << span_iso_text(make(c.span));
    } else {
      EXPECT_EQ(r.message(), kYearOutOfRange);
    }
  }
}

// Rows where the addition must fail check only that it failed, not the message.
TEST(SpanOracle, DateTimePlusSpanMatchesPythonDatetime) {
  for (const auto& c : kDateTimeAddCases) {
    const Result<DateTime> r = add_span(DateTime{c.date, c.time}, make(c.span));
    ASSERT_EQ(r.ok(), c.ok) << span_iso_text(make(c.span));
    if (c.ok) {
      EXPECT_EQ(*r, (DateTime{c.expected_date, c.expected_time})) << span_iso_text(make(c.span));
    }
  }
}

TEST(SpanOracle, DateTimeDifferencesMatchPythonTimedelta) {
  for (const auto& c : kDifferenceCases) {
    const Result<Span> r = datetime_difference(DateTime{c.l_date, c.l_time}, DateTime{c.r_date, c.r_time});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, make(c.expected)) << iso(r);
  }
}

TEST(SpanApply, CalendarRulesAndTruncatedTimeUnits) {
  // Month and year steps clamp to the month's last day before days are added, so Jan 31 plus P1M1D
  // gives Feb 28 and then Mar 1. Time units count only in whole days, truncated toward zero: 47h
  // is 1 day and 23h, which gives +1 day, and -PT47H gives -1 day. PT175307615H is 7304483 days
  // and 23h, so it reaches 9999-12-31. PT9223372036.854775807S is about 106751.99 days, which
  // gives 2262-04-11.
  const AddCase<Date> cases[] = {
      {{2026, 1, 31}, "P1M", {2026, 2, 28}},
      {{2024, 2, 29}, "P1Y", {2025, 2, 28}},
      {{2026, 3, 31}, "P1M", {2026, 4, 30}},
      {{2026, 3, 31}, "-P1M", {2026, 2, 28}},
      {{2024, 3, 31}, "-P1M", {2024, 2, 29}},
      {{2026, 1, 31}, "P1M1D", {2026, 3, 1}},  // clamped first, then the day
      {{2026, 4, 2}, "PT47H", {2026, 4, 3}},
      {{2026, 4, 2}, "PT23H", {2026, 4, 2}},
      {{2026, 4, 2}, "-PT47H", {2026, 4, 1}},  // toward zero, not floor
      {{2026, 4, 2}, "-PT1S", {2026, 4, 2}},
      {{2026, 4, 2}, "P1W2D", {2026, 4, 11}},
      {{2026, 4, 2}, "-P1D", {2026, 4, 1}},
      {{0, 3, 1}, "-P1D", {0, 2, 29}},  // year 0 is a leap year
      {{-1, 12, 31}, "P1D", {0, 1, 1}},
      {{-9999, 1, 1}, "P19998Y", {9999, 1, 1}},
      {{-9999, 1, 1}, "P239976M", {9999, 1, 1}},
      {{-9999, 1, 1}, "P7304483D", {9999, 12, 31}},
      {{9999, 12, 31}, "-P1043497W4D", {-9999, 1, 1}},
      {{-9999, 1, 1}, "PT175307615H", {9999, 12, 31}},
      {{1970, 1, 1}, "PT9223372036.854775807S", {2262, 4, 11}},
  };
  expect_additions(cases);
}

TEST(SpanApply, ResultsOutsideTheYearsFailAtBothEnds) {
  struct Case {
    Date date;
    const char* span;
  } cases[] = {
      {{9999, 12, 31}, "P1D"},        {{-9999, 1, 1}, "-P1D"},       {{9999, 12, 1}, "P1M"},
      {{-9999, 1, 31}, "-P1M"},       {{-9999, 1, 1}, "-P19998Y"},   {{9999, 12, 31}, "P19998Y239976M"},
      {{9999, 12, 31}, "PT24H"},      {{-9999, 1, 1}, "-PT24H"},     {{0, 1, 1}, "P19998Y239976M1043497W7304484D"},
      {{0, 1, 1}, "-P19998Y239976M1043497W7304484DT175307616H"},
  };
  // Each row leaves -9999..=9999 on one side: by days, by clamped months, by years, by hours, or
  // by the largest count every unit allows at once.
  for (const auto& c : cases) EXPECT_EQ(add_span(c.date, S(c.span)).message(), kYearOutOfRange) << c.span;
  // One nanosecond is the smallest step past either end. Subtracting 7304483 days and
  // 23:59:59.999999999 from the last instant lands exactly on the first.
  const DateTime last{{9999, 12, 31}, {23, 59, 59, 999'999'999}};
  EXPECT_EQ(add_span(last, S("PT0.000000001S")).message(), kYearOutOfRange);
  EXPECT_EQ(add_span(DateTime{{-9999, 1, 1}, {}}, S("-PT0.000000001S")).message(), kYearOutOfRange);
  EXPECT_EQ(*add_span(last, S("-P7304483DT23H59M59.999999999S")), (DateTime{{-9999, 1, 1}, {}}));
}

TEST(SpanApply, DateTimeCarriesWholeDaysAcrossMidnight) {
  // Calendar units are applied first, with clamping, and then the time part carries across
  // midnight. In the third row, Mar 31 minus P1M is Feb 28, and 2ns back from 00:00:00.000000001
  // crosses into Feb 27. The last two rows are the largest nanosecond count, forward and back from
  // 1970-01-01.
  const AddCase<DateTime> cases[] = {
      {{{2026, 1, 31}, {23, 0, 0, 0}}, "P1MT2H", {{2026, 3, 1}, {1, 0, 0, 0}}},
      {{{2026, 3, 1}, {0, 30, 0, 0}}, "-PT1H", {{2026, 2, 28}, {23, 30, 0, 0}}},
      {{{2026, 3, 31}, {0, 0, 0, 1}}, "-P1MT0.000000002S", {{2026, 2, 27}, {23, 59, 59, 999'999'999}}},
      {{{2026, 4, 2}, {12, 0, 0, 0}}, "PT36H", {{2026, 4, 4}, {0, 0, 0, 0}}},
      {{{2026, 4, 2}, {12, 0, 0, 0}}, "-PT36H", {{2026, 4, 1}, {0, 0, 0, 0}}},
      {{{1970, 1, 1}, {}}, "9223372036854775807ns", {{2262, 4, 11}, {23, 47, 16, 854'775'807}}},
      {{{1970, 1, 1}, {}}, "9223372036854775807ns ago", {{1677, 9, 21}, {0, 12, 43, 145'224'193}}},
  };
  expect_additions(cases);
}

TEST(SpanApply, TimeWrapsAroundMidnightAndRefusesCalendarUnits) {
  // Time arithmetic is modulo one day. PT175307616H is exactly 7304484 days, so the time stays the
  // same. -PT175307615H is 7304483 days and 23h back, so 12:00 becomes 13:00.
  const AddCase<Time> cases[] = {
      {{23, 0, 0, 0}, "PT2H", {1, 0, 0, 0}},
      {{0, 30, 0, 0}, "-PT1H", {23, 30, 0, 0}},
      {{0, 0, 0, 0}, "-PT0.000000001S", {23, 59, 59, 999'999'999}},
      {{12, 0, 0, 0}, "PT175307616H", {12, 0, 0, 0}},  // a whole number of days
      {{12, 0, 0, 0}, "-PT175307615H", {13, 0, 0, 0}},
      {{0, 0, 0, 0}, "9223372036854775807ns", {23, 47, 16, 854'775'807}},
      {{0, 0, 0, 0}, "PT10518456960M631107417600S", {0, 0, 0, 0}},
  };
  expect_additions(cases);
  // Any calendar unit is refused for a bare time, including days and weeks, and so is a span that
  // mixes them with time units.
  for (const char* span : {"P1D", "-P1W", "P1M", "P1Y", "P1DT1H"}) {
    EXPECT_EQ(add_span(Time{1, 0, 0, 0}, S(span)).message(), kTimeHasNoCalendarAnchor) << span;
  }
}

TEST(SpanValue, LimitsAtBothEndsOfEveryUnit) {
  for (int i = 0; i < kUnitCount; ++i) {
    const Unit u = static_cast<Unit>(i);
    // The message names the symmetric range -limit..=limit for the unit.
    const int64_t limit = kUnitLimits[i];
    const std::string message = "out of range: parameter '" + std::string(unit_name(u)) +
                                "' is not in the required range of -" + std::to_string(limit) + "..=" +
                                std::to_string(limit);
    EXPECT_EQ(span_of_unit(u, limit)->count(u), limit);
    EXPECT_EQ(span_of_unit(u, -limit)->count(u), -limit);
    EXPECT_TRUE(span_of_unit(u, -limit)->negative());
    // The nanosecond limit is INT64_MAX, so limit + 1 would overflow. Only that unit skips this
    // check.
    if (limit < INT64_MAX) {
      EXPECT_EQ(span_of_unit(u, limit + 1).message(), message);
    }
    // For nanoseconds, -limit - 1 is INT64_MIN, which the symmetric range refuses.
    EXPECT_EQ(span_of_unit(u, -limit - 1).message(), message);  // INT64_MIN for nanoseconds
    EXPECT_EQ(count_from_double(u, 1e300).message(), message);
    EXPECT_EQ(count_from_double(u, -9223372036854775808.0).message(), message);
    // Doubles hold every integer up to 2^53 exactly, so the negated limit, capped at 2^53,
    // converts without loss.
    EXPECT_EQ(*count_from_double(u, -static_cast<double>(std::min<int64_t>(limit, 1LL << 53))),
              -std::min<int64_t>(limit, 1LL << 53));
  }
  // 9223372036854774784 is 2^63 - 1024, the largest double below 2^63, so it converts.
  // 9223372036854775807.0 rounds up to 2^63 and exceeds INT64_MAX.
  EXPECT_EQ(*count_from_double(Unit::kNanoseconds, 9223372036854774784.0), 9223372036854774784);
  EXPECT_FALSE(count_from_double(Unit::kNanoseconds, 9223372036854775807.0).ok());  // rounds to 2^63
}

// Sub-second units are folded into the seconds for the limit. Only whole seconds count:
// 631107417600 s plus 999999999 ns passes, but one more microsecond makes 631107417601 s.
TEST(SpanValue, SecondsWithFoldedSubSecondUnitsStayWithinTheSecondsLimit) {
  Magnitudes m{};
  m[index_of(Unit::kSeconds)] = 631'107'417'600;
  m[index_of(Unit::kNanoseconds)] = 999'999'999;
  EXPECT_TRUE(make_span(false, m).ok());
  m[index_of(Unit::kMicroseconds)] = 1;
  EXPECT_EQ(make_span(false, m).message(),
            "out of range: parameter 'seconds (sub-second units included)' is not in the required range of "
            "-631107417600..=631107417600");
  m = Magnitudes{};
  // The millisecond limit plus 999999 µs stays under one more whole second and passes; one extra
  // second fails.
  m[index_of(Unit::kMilliseconds)] = kUnitLimits[index_of(Unit::kMilliseconds)];
  m[index_of(Unit::kMicroseconds)] = 999'999;
  EXPECT_TRUE(make_span(true, m).ok());
  m[index_of(Unit::kSeconds)] = 1;
  EXPECT_FALSE(make_span(true, m).ok());
}

TEST(SpanValue, SignAndHelpers) {
  // A zero span never carries the negative flag, even when it is asked for.
  EXPECT_FALSE(make_span(true, Magnitudes{})->negative());  // no negative zero
  EXPECT_TRUE(Span{}.negated().is_zero());
  EXPECT_FALSE(Span{}.negated().negative());
  EXPECT_EQ(S("P1D").negated(), S("-P1D"));
  EXPECT_TRUE(S("-P1W").has_calendar_units());
  EXPECT_FALSE(S("PT100000H").has_calendar_units());
  EXPECT_EQ(S("PT1M1S").largest_unit(), Unit::kMinutes);
  // Only the time part counts, not days: -(1h + 1ns).
  EXPECT_EQ(time_part_nanos(S("-P1DT1H0.000000001S")), -(kNanosPerHour + 1));
  Magnitudes bad{};
  // Magnitudes must not be negative; the sign is held apart from them.
  bad[0] = -1;
  EXPECT_FALSE(make_span(false, bad).ok());
}

// Every count is multiplied on its own and never rebalanced, so PT90M times 2 is PT180M, not PT3H.
// A negative factor flips the sign. P9999Y times 3 is beyond the 19998-year limit. PT1.001S times
// 631107417600 sets the seconds to the limit and adds the folded milliseconds on top.
TEST(SpanScale, MultipliesEveryCountWithoutRebalancing) {
  EXPECT_EQ(iso(scale_span(S("PT90M"), 2)), "PT180M");
  EXPECT_EQ(iso(scale_span(S("P1DT1H"), -3)), "-P3DT3H");
  EXPECT_EQ(iso(scale_span(S("-P1D"), -1)), "P1D");
  EXPECT_EQ(iso(scale_span(S("P1D"), 0)), "PT0S");
  EXPECT_EQ(iso(scale_span(Span{}, INT64_MIN)), "PT0S");
  EXPECT_EQ(iso(scale_span(S("1ns"), INT64_MAX)), "PT9223372036.854775807S");
  EXPECT_EQ(iso(scale_span(S("1ns"), -INT64_MAX)), "-PT9223372036.854775807S");
  EXPECT_EQ(scale_span(S("1ns"), INT64_MIN).message(),
            "out of range: parameter 'nanoseconds' is not in the required range of "
            "-9223372036854775807..=9223372036854775807");
  EXPECT_EQ(scale_span(S("P19998Y"), INT64_MAX).message(),
            "out of range: parameter 'years' is not in the required range of -19998..=19998");
  EXPECT_EQ(iso(scale_span(S("P9999Y"), 2)), "P19998Y");
  EXPECT_FALSE(scale_span(S("P9999Y"), 3).ok());
  EXPECT_FALSE(scale_span(S("PT1.001S"), 631'107'417'600).ok());  // seconds plus folded millis
  // Out-of-range doubles clamp to the int64 ends instead of overflowing.
  EXPECT_EQ(saturating_int64(1e300), INT64_MAX);
  EXPECT_EQ(saturating_int64(-1e300), INT64_MIN);
  EXPECT_EQ(saturating_int64(9223372036854775808.0), INT64_MAX);
  EXPECT_EQ(saturating_int64(-9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(saturating_int64(-2.0), -2);
}

// The sum is the span from the anchor to the end point of both operands, laid out from the larger
// of their largest units downward. With the anchor on 1970-01-01, as the -P2M row notes, P1M plus
// P30D goes Feb 1 and then Mar 3, which is P2M2D. P1M plus -P1D ends on Jan 31, which is P30D.
TEST(SpanSum, RelativeToTheAnchorWithTheLargestUnitOfEitherOperand) {
  struct Case {
    const char* a;
    const char* b;
    const char* sum;
  } cases[] = {
      {"PT36H", "PT1H", "PT37H"},
      {"P1D", "PT36H", "P2DT12H"},
      {"P1M", "P30D", "P2M2D"},
      {"P1W", "P1D", "P1W1D"},
      {"P1W", "P7D", "P2W"},
      {"P1M", "P1W", "P1M7D"},
      {"P1Y", "P13M", "P2Y1M"},
      {"P1M", "-P1D", "P30D"},
      {"-P1M", "P1D", "-P30D"},
      {"-P1M", "PT0S", "-P1M"},
      {"-P1M", "-PT1S", "-P1MT1S"},
      {"-P2M", "P1D", "-P1M29D"},  // to 1969-11-02: one month back to Dec 1, then 29 days
      {"PT0S", "PT0S", "PT0S"},
      {"PT1H", "-PT1H", "PT0S"},
      {"PT1.5S", "PT0.5S", "PT2S"},
      {"1500ms", "1ms", "PT1.501S"},
      {"P1D", "-PT1S", "PT23H59M59S"},
      {"PT90M", "PT0S", "PT90M"},
      {"PT1M", "PT90S", "PT2M30S"},
      {"P1DT25H", "PT0S", "P2DT1H"},
      {"P1Y", "-P1D", "P11M30D"},
  };
  for (const auto& c : cases) EXPECT_EQ(iso(add_spans(S(c.a), S(c.b))), c.sum) << c.a << " + " << c.b;
  // P19998Y from the anchor goes past year 9999, so even adding zero fails.
  EXPECT_EQ(iso(add_spans(S("P19998Y"), Span{})), "failed: " + kYearOutOfRange);
  // Sums made only of hours stay in hours instead of becoming days.
  EXPECT_EQ(iso(add_spans(S("PT70000000H"), S("-PT1H"))), "PT69999999H");
  EXPECT_EQ(iso(add_spans(S("-PT7304484H"), S("-PT7304484H"))), "-PT14608968H");
}

// A sum reaches the same end point as its operands applied one after the
// other, and its units follow the layout (smaller units within their ranges).
TEST(SpanSum, RandomSumsKeepTheirEndPointAndLayout) {
  std::mt19937_64 rng(7);
  auto random_span = [&rng] {
    Magnitudes m{};
    // The caps keep random spans small enough that both operands and their sum stay within the
    // years from the anchor.
    const int64_t caps[kUnitCount] = {30, 400, 500, 5000, 100000, 100000, 10000000, 10000000, 1000000, 1000000000};
    for (int i = 0; i < kUnitCount; ++i) {
      if (rng() % 3 == 0) m[i] = static_cast<int64_t>(rng() % caps[i]);
    }
    return *make_span(rng() % 2 == 0, m);
  };
  // For each unit below the largest, its count must stay under this bound, in the order years,
  // months, weeks, days, hours, minutes, seconds, ms, µs, ns. A 0 entry means the unit is not
  // bounded.
  constexpr int64_t kRanges[kUnitCount] = {0, 12, 0, 0, 24, 60, 60, 1000, 1000, 1000};
  for (int n = 0; n < 3000; ++n) {
    const Span a = random_span(), b = random_span();
    const Result<Span> sum = add_spans(a, b);
    ASSERT_TRUE(sum.ok()) << span_iso_text(a) << " + " << span_iso_text(b) << ": " << sum.message();
    // The oracle for the sum: apply a from the anchor, then b from that point.
    const DateTime mid = *add_span(kSpanAnchor, a);
    EXPECT_EQ(*add_span(kSpanAnchor, *sum), *add_span(mid, b)) << span_iso_text(a) << " + " << span_iso_text(b);
    // A lower index means a larger unit, so the minimum index is the larger of the two largest
    // units.
    const int largest = std::min(index_of(a.largest_unit()), index_of(b.largest_unit()));
    for (int i = 0; i < kUnitCount; ++i) {
      const int64_t v = sum->magnitudes()[i];
      if (i < largest) {
        EXPECT_EQ(v, 0);
      }
      if (i > largest && kRanges[i] != 0) {
        EXPECT_LT(v, kRanges[i]);
      }
      // Weeks appear only when weeks are the largest unit; otherwise they fold into days.
      if (i == index_of(Unit::kWeeks) && largest != i) {
        EXPECT_EQ(v, 0);
      }
      if (i == index_of(Unit::kDays) && largest > i) {
        EXPECT_EQ(v, 0);
      }
    }
  }
}

// Both spans are measured from the anchor. P1M equals P31D because January has 31 days, and P1Y
// equals P365D because the anchor year has 365 days. P3Y passes the leap day of 1972, so it is
// 1096 days and longer than P1095D.
TEST(SpanCompare, EndPointsFromTheAnchor) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"P1D", "PT24H", 0},    {"P1M", "P31D", 0},  {"P1M", "P30D", 1},    {"P30D", "P1M", -1},
      {"-P1D", "PT0S", -1},   {"-P1M", "-P31D", 0}, {"P1Y", "P365D", 0},   {"P3Y", "P1095D", 1},
      {"PT1S", "1000ms", 0},  {"1ns", "PT0S", 1},  {"P1W", "P7D", 0},     {"-P1W", "-P8D", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(*compare_spans(S(c.a), S(c.b)), c.order) << c.a << " vs " << c.b;
  // The P19998Y operand cannot be applied from the anchor, so the comparison fails with the year
  // message.
  EXPECT_EQ(compare_spans(S("P1D"), S("P19998Y")).message(), kYearOutOfRange);
}

TEST(SpanDifference, LayoutsOfTheFourDifferences) {
  // A date difference is left minus right, in days only.
  EXPECT_EQ(iso(date_difference({2026, 4, 2}, {2026, 3, 30})), "P3D");
  EXPECT_EQ(iso(date_difference({2026, 3, 23}, {2026, 4, 2})), "-P10D");
  EXPECT_TRUE(date_difference({2026, 4, 2}, {2026, 4, 2})->is_zero());
  EXPECT_EQ(iso(date_difference({9999, 12, 31}, {-9999, 1, 1})), "P7304483D");
  EXPECT_EQ(iso(date_difference({-9999, 1, 1}, {9999, 12, 31})), "-P7304483D");
  const DateTime first{{-9999, 1, 1}, {}}, last{{9999, 12, 31}, {23, 59, 59, 999'999'999}};
  EXPECT_EQ(iso(datetime_difference(last, first)), "P7304483DT23H59M59.999999999S");
  EXPECT_EQ(iso(datetime_difference(first, last)), "-P7304483DT23H59M59.999999999S");
  EXPECT_EQ(iso(datetime_difference({{2026, 4, 2}, {12, 0, 0, 500'000'000}}, {{2026, 4, 2}, {12, 0, 0, 0}})),
            "PT0.5S");
  // A nanosecond count is laid out with hours as the largest unit. One hour past the hour limit
  // fails.
  EXPECT_EQ(iso(span_from_nanos(26 * kNanosPerHour)), "PT26H");
  EXPECT_EQ(iso(span_from_nanos(-kNanosPerHour)), "-PT1H");
  EXPECT_EQ(iso(span_from_nanos(Nanos{175'307'616} * kNanosPerHour + kNanosPerHour - 1)),
            "PT175307616H59M59.999999999S");
  EXPECT_EQ(span_from_nanos(Nanos{175'307'617} * kNanosPerHour).message(),
            "out of range: parameter 'hours' is not in the required range of -175307616..=175307616");
  EXPECT_EQ(span_iso_text(time_difference({17, 30, 0, 0}, {15, 0, 0, 0})), "PT2H30M");
  // A time difference does not wrap: 01:00 minus 23:00 is -PT22H, not PT2H.
  EXPECT_EQ(span_iso_text(time_difference({1, 0, 0, 0}, {23, 0, 0, 0})), "-PT22H");
  EXPECT_EQ(span_iso_text(time_difference({23, 59, 59, 999'999'999}, {})), "PT23H59M59.999999999S");
}

TEST(SpanLength, ExactDistanceFromAnAnchorDate) {
  const DateTime jan1970{{1970, 1, 1}, {}}, feb2026{{2026, 2, 1}, {}};
  // A month has the length of the month it starts in: 31 days from January 1970 and 28 days from
  // February 2026.
  EXPECT_EQ(*span_length_from(jan1970, S("P1M")), 31 * Nanos{kNanosPerDay});
  EXPECT_EQ(*span_length_from(feb2026, S("P1M")), 28 * Nanos{kNanosPerDay});
  EXPECT_EQ(nanos_to_seconds(*span_length_from(jan1970, S("PT1H30M"))), 5400.0);
  EXPECT_EQ(nanos_to_seconds(*span_length_from(jan1970, S("PT36H"))) / 86400, 1.5);
  EXPECT_EQ(nanos_to_seconds(*span_length_from(jan1970, S("-PT0.5S"))), -0.5);
  EXPECT_EQ(nanos_to_seconds(*span_length_from(jan1970, S("-P1M"))), -31 * 86400.0);
  // 1970 plus 8030 years is 10000, which is out of range.
  EXPECT_EQ(span_length_from(jan1970, S("P8030Y")).message(), kYearOutOfRange);
  // Negative epoch nanoseconds fall in the previous day, so -1 is the last instant of 1969.
  EXPECT_EQ(*datetime_from_epoch_nanos(-1), (DateTime{{1969, 12, 31}, {23, 59, 59, 999'999'999}}));
}

}  // namespace
}  // namespace quilm::datetime
