/*
 * Tests the civil text layer. Writers turn dates, times and date-times into data texts, and
 * parsers read them back or fail with an exact message. Prefix readers stop where a longer zoned
 * form continues, and cheap shape checks run before a full parse. A round-trip test walks day
 * counts across the supported range and random times through writer and parser. Each table pairs
 * an input text with the written-back data text, or with "failed: " and the message, through the
 * shared shown helper.
 */
#include <gtest/gtest.h>

#include <random>

#include "datetime/text/civil_parse.h"
#include "datetime/text/civil_write.h"
#include "datetime/text/literal_shape.h"
#include "datetime/text/span_parse.h"
#include "datetime/text/span_write.h"

namespace quilm::datetime {
namespace {

// A text and what reading it gives: the data text, or "failed: " and the message.
struct TextCase {
  const char* text;
  const char* result;
};

// On success the value goes through the matching writer, so expected results compare as normalized
// data text. "12:30:00.500" compares as "12:30:00.5". On failure the message gets the "failed: "
// prefix that TextCase uses.
template <class T, class Write>
std::string shown(const Result<T>& r, Write write) {
  return r ? write(*r) : "failed: " + r.message();
}

// Years 0 through 9999 get four zero-padded digits, and other years get a sign and six digits, so
// -44 becomes -000044. A fraction drops trailing zeros: 500,000,000 ns shows as ".5" and 120,000
// ns as ".00012". A zero fraction is left out entirely.
TEST(CivilText, WritersProduceTheDataTexts) {
  EXPECT_EQ(date_text({2026, 4, 2}), "2026-04-02");
  EXPECT_EQ(date_text({-44, 3, 15}), "-000044-03-15");
  EXPECT_EQ(date_text({0, 1, 1}), "0000-01-01");
  EXPECT_EQ(date_text({7, 1, 1}), "0007-01-01");
  EXPECT_EQ(date_text({-9999, 1, 1}), "-009999-01-01");
  EXPECT_EQ(date_text({9999, 12, 31}), "9999-12-31");
  EXPECT_EQ(time_text({14, 30, 0, 0}), "14:30:00");
  EXPECT_EQ(time_text({14, 30, 0, 500'000'000}), "14:30:00.5");
  EXPECT_EQ(time_text({0, 0, 0, 1}), "00:00:00.000000001");
  EXPECT_EQ(time_text({23, 59, 59, 999'999'999}), "23:59:59.999999999");
  EXPECT_EQ(time_text({9, 5, 7, 120'000}), "09:05:07.00012");
  EXPECT_EQ(datetime_text({{2026, 4, 2}, {14, 30, 0, 0}}), "2026-04-02T14:30:00");
}

// Dates across the supported years (every 37th day, and every day of the
// years around zero and at both ends), and times across the day, read back.
TEST(CivilText, DataTextsReadBackOverTheWholeRange) {
  // The buffer is reused by every call to check and cleared first, because append_date appends to
  // what is already there.
  std::string text;
  auto check = [&text](int64_t n) {
    const Date d = civil_from_days(n);
    text.clear();
    append_date(text, d);
    const Result<Date> back = parse_date(text);
    ASSERT_TRUE(back.ok()) << text;
    ASSERT_EQ(*back, d);
  };
  // Samples every 37th day count from kMinDays up to kMaxDays.
  for (int64_t n = kMinDays; n <= kMaxDays; n += 37) check(n);
  // Every day of the two end years and of the years -1, 0 and 1 is checked. This covers both range
  // limits and the change between the signed six-digit form and the four-digit form.
  for (int year : {-9999, -1, 0, 1, 9999}) {
    for (int64_t n = days_from_civil(year, 1, 1); n <= days_from_civil(year, 12, 31); ++n) check(n);
  }
  // A fixed seed keeps the random times the same on every run.
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20000; ++i) {
    const int64_t nanos = static_cast<int64_t>(rng() % static_cast<uint64_t>(kNanosPerDay));
    // Every third time is cut to whole seconds, so the form without a fraction is also read back.
    const Time t = time_from_nanos_of_day(i % 3 == 0 ? nanos / kNanosPerSecond * kNanosPerSecond : nanos);
    ASSERT_EQ(*parse_time(time_text(t)), t) << time_text(t);
    // The modulus kMaxDays - kMinDays + 1 lets the random day land on either end of the range.
    const DateTime dt{civil_from_days(kMinDays + static_cast<int64_t>(rng() % (kMaxDays - kMinDays + 1))), t};
    ASSERT_EQ(*parse_datetime(datetime_text(dt)), dt) << datetime_text(dt);
  }
}

// A leading "+" needs six year digits and is dropped on output. A minus sign also needs six
// digits, and -000000 is refused in favour of +000000. The day limit follows month and year, so
// 2026-02-29 reports 1..=28 because 2026 is not a leap year.
TEST(CivilText, DateParser) {
  const TextCase cases[] = {
      {"2026-04-02", "2026-04-02"},
      {"2024-02-29", "2024-02-29"},
      {"+002026-04-02", "2026-04-02"},
      {"-000044-03-15", "-000044-03-15"},
      {"+000000-01-01", "0000-01-01"},
      {"2026-02-29", "failed: out of range: parameter 'day' is not in the required range of 1..=28"},
      {"2026-13-01", "failed: out of range: parameter 'month' is not in the required range of 1..=12"},
      {"+010000-01-01", "failed: out of range: parameter 'year' is not in the required range of -9999..=9999"},
      {"2026-4-2", "failed: invalid date '2026-4-2': expected a two-digit month at '4-2'"},
      {"2026/04/02", "failed: invalid date '2026/04/02': expected \"-\" after the year at '/04/02'"},
      {"26-04-02", "failed: invalid date '26-04-02': expected a four-digit year at '26-04-02'"},
      {"2026-04-02 ", "failed: invalid date '2026-04-02 ': expected the end of the date at ' '"},
      {"2026-04-0", "failed: invalid date '2026-04-0': expected a two-digit day at '0'"},
      {"", "failed: invalid date '': expected a four-digit year at the end"},
      {"-000000-01-01", "failed: invalid date '-000000-01-01': the year -000000 is not allowed (write +000000)"},
      {"-2026-04-02",
       "failed: invalid date '-2026-04-02': expected six digits for the year after the sign at '2026-04-02'"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(parse_date(c.text), date_text), c.result) << c.text;
}

// Minutes are required and seconds are optional, defaulting to 00. A fraction may follow seconds
// only, with one to nine digits and a "." separator. Hour 24 and second 60 are refused by the
// range checks, not by the shape.
TEST(CivilText, TimeParser) {
  const TextCase cases[] = {
      {"12:30", "12:30:00"},
      {"00:00:00", "00:00:00"},
      {"23:59:59.999999999", "23:59:59.999999999"},
      {"12:30:00.500", "12:30:00.5"},
      {"9:30", "failed: invalid time '9:30': expected a two-digit hour at '9:30'"},
      {"12:30:00,5", "failed: invalid time '12:30:00,5': expected the end of the time at ',5'"},
      {"12:30:00.1234567891", "failed: invalid time '12:30:00.1234567891': expected at most 9 fraction digits "
                              "at '1'"},
      {"12:30:00.", "failed: invalid time '12:30:00.': expected fraction digits at the end"},
      {"12:30.5", "failed: invalid time '12:30.5': expected the end of the time at '.5'"},
      {"24:00", "failed: out of range: parameter 'hour' is not in the required range of 0..=23"},
      {"12:60", "failed: out of range: parameter 'minute' is not in the required range of 0..=59"},
      {"12:30:60", "failed: out of range: parameter 'second' is not in the required range of 0..=59"},
      {"1230", "failed: invalid time '1230': expected \":\" after the hour at '30'"},
      {"12:3", "failed: invalid time '12:3': expected two-digit minutes at '3'"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(parse_time(c.text), time_text), c.result) << c.text;
}

// "T", "t" or a space separates date and time. A trailing UTC offset, in extended, basic,
// hour-only or seconds form, is checked and then discarded. "Z" and a bracketed zone are refused,
// and offset hours are limited to 0..=25.
TEST(CivilText, DateTimeParserDropsOffsetsAndRefusesZ) {
  const TextCase cases[] = {
      {"2026-04-02T14:30", "2026-04-02T14:30:00"},
      {"2026-04-02t14:30:05", "2026-04-02T14:30:05"},
      {"2026-04-02 14:30:00.25", "2026-04-02T14:30:00.25"},
      {"-000044-03-15T12:00", "-000044-03-15T12:00:00"},
      {"2026-04-02T14:30:00+02:00", "2026-04-02T14:30:00"},
      {"2026-04-02T14:30:00-0800", "2026-04-02T14:30:00"},
      {"2026-04-02T14:30+05", "2026-04-02T14:30:00"},
      {"2026-04-02T14:30:00-04:56:02", "2026-04-02T14:30:00"},
      {"2026-04-02T14:30:00Z", "failed: invalid date-time '2026-04-02T14:30:00Z': \"Z\" fixes an instant in UTC, "
                               "which a date-time without a zone cannot hold"},
      {"2026-04-02T14:30:00+26:00", "failed: out of range: parameter 'offset hours' is not in the required range "
                                    "of 0..=25"},
      {"2026-04-02T14:30:00+2:00", "failed: invalid date-time '2026-04-02T14:30:00+2:00': expected two-digit "
                                   "offset hours at '2:00'"},
      {"2026-04-02T14:30:00+02:00[Europe/Berlin]",
       "failed: invalid date-time '2026-04-02T14:30:00+02:00[Europe/Berlin]': expected the end of the date-time "
       "after the UTC offset at '[Europe/Berlin]'"},
      {"2026-04-02T14", "failed: invalid date-time '2026-04-02T14': expected \":\" after the hour at the end"},
      {"2026-04-02", "failed: invalid date-time '2026-04-02': expected \"T\" between the date and the time at the "
                     "end"},
      {"2026-04-02T14:30 ", "failed: invalid date-time '2026-04-02T14:30 ': expected the end of the date-time or "
                            "a UTC offset at ' '"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(parse_datetime(c.text), datetime_text), c.result) << c.text;
}

TEST(CivilText, PrefixesForLongerForms) {
  // The prefix reader returns the value and the number of bytes it consumed, leaving the offset
  // and zone for the caller.
  const Result<DateTimePrefix> p = parse_datetime_prefix("2026-04-02T14:30:00-04:00[America/New_York]");
  ASSERT_TRUE(p.ok());
  // 19 is the length of "2026-04-02T14:30:00", so reading stops just before "-04:00".
  EXPECT_EQ(p->length, 19u);
  EXPECT_EQ(p->value, (DateTime{{2026, 4, 2}, {14, 30, 0, 0}}));
  // A fraction needs seconds, so reading stops after "2026-04-02T14:30", 16 bytes, before ".5Z".
  EXPECT_EQ(parse_datetime_prefix("2026-04-02T14:30.5Z")->length, 16u);
  struct Case {
    const char* text;
    int seconds;
    size_t length;
  } offsets[] = {{"+05:30[", 19800, 6},    {"-0800", -28800, 5},       {"+05", 18000, 3},
                 {"-04:56:02]", -17762, 9}, {"+053015", 19815, 7},     {"+25:59:59", 93599, 9},
                 {"-00:00", 0, 6},          {"+0530:15", 19800, 5}};
  // Length counts the offset bytes consumed. "-04:56:02" gives -(4*3600 + 56*60 + 2) = -17762 over
  // 9 bytes. "+0530:15" stops after the basic "+0530" at 5 bytes, because extended seconds do not
  // follow a basic form.
  for (const auto& c : offsets) {
    const Result<OffsetPrefix> o = parse_offset_prefix(c.text);
    ASSERT_TRUE(o.ok()) << c.text << ": " << o.message();
    EXPECT_EQ(o->seconds, c.seconds) << c.text;
    EXPECT_EQ(o->length, c.length) << c.text;
  }
  // "Z" is not an offset for this reader. A one-digit minute and minute 60 also fail.
  EXPECT_FALSE(parse_offset_prefix("Z").ok());
  EXPECT_FALSE(parse_offset_prefix("+05:3").ok());
  EXPECT_FALSE(parse_offset_prefix("+05:60").ok());
}

// A true answer only gates the full parse and is not a promise it will succeed. "2nd" and "P" pass
// looks_like_span, while "2026-04-02 14:30", which parse_datetime reads, passes none of the four
// checks.
TEST(LiteralShape, CheapTestsBeforeTheFullParse) {
  struct Case {
    const char* text;
    bool datetime, date, time, span;
  } cases[] = {
      {"2026-04-02", false, true, false, false},
      {"2026-4-2", false, false, false, false},
      {" 2026-04-02", false, false, false, false},
      {"2026-04-02T14:30", true, false, false, false},
      {"2026-04-02 14:30", false, false, false, false},
      {"2026-04-02T14:30:00-04:00[America/New_York]", false, false, false, true},  // zoned is asked first
      {"2026-04-02T14:30:00Z", true, false, false, false},
      {"12:30", false, false, true, false},
      {"9:30", false, false, false, false},
      {"12:30:00,5", false, false, false, false},
      {"12:30:00.123456789", false, false, true, false},
      {"12:30:00.1234567890", false, false, false, false},
      {"5d", false, false, false, true},
      {"3 hours", false, false, false, true},
      {"42", false, false, false, false},
      {"2nd", false, false, false, true},
      {"-P1D", false, false, false, true},
      {"p1d", false, false, false, true},
      {"P", false, false, false, true},
      {"", false, false, false, false},
      {"UTC", false, false, false, false},
  };
  // Every text is put to all four checks, so each row also fixes which checks must answer false.
  for (const auto& c : cases) {
    EXPECT_EQ(looks_like_datetime(c.text), c.datetime) << c.text;
    EXPECT_EQ(looks_like_date(c.text), c.date) << c.text;
    EXPECT_EQ(looks_like_time(c.text), c.time) << c.text;
    EXPECT_EQ(looks_like_span(c.text), c.span) << c.text;
  }
}

}  // namespace
}  // namespace quilm::datetime
