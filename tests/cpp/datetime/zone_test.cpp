// Zones: designations, resolution at real transitions, the zoned and
// time-zone data texts, instant arithmetic and the system zone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "datetime/text/civil_write.h"
#include "datetime/zone/designation.h"
#include "datetime/zone/instant.h"
#include "datetime/zone/system_zone.h"
#include "datetime/zone/zone_table.h"
#include "datetime/zone/zoned.h"
#include "datetime/zone/zoned_text.h"

namespace quilm::datetime {
namespace {

// Any field left out is zero, so civil(2026, 3, 8, 2) is 2026-03-08 at 02:00:00.000000000; the
// date and time are not checked here.
DateTime civil(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int32_t ns = 0) {
  return DateTime{Date{y, mo, d}, Time{h, mi, s, ns}};
}

// A designation that fails to parse records a test failure but still yields UTC, so the calling
// test goes on and reports what follows instead of stopping.
TimeZone zone(std::string_view designation) {
  Result<TimeZone> z = parse_designation(designation);
  EXPECT_TRUE(z.ok()) << designation << ": " << z.message();
  return z.ok() ? *z : TimeZone::utc();
}

// Puts a success and a failure in one string space: the data text when the result holds a value,
// otherwise "! " and the message. The tables below write expected failures with that same "! "
// prefix.
std::string text_or_message(const Result<Zoned>& z) { return z.ok() ? format_zoned(*z) : "! " + z.message(); }

// Restores an environment variable when the test ends.
class EnvVar {
 public:
  // Records whether the variable was set at all, not just its value, so that a variable which was
  // absent is removed again rather than left set to an empty string.
  explicit EnvVar(const char* name) : name_(name) {
    const char* v = std::getenv(name);
    had_ = v != nullptr;
    if (had_) old_ = v;
  }
  // Runs when the test scope ends, including after a failed ASSERT returns early, so a changed TZ
  // or TZDIR never leaks into later tests.
  ~EnvVar() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }
  void set(const char* value) { setenv(name_, value, 1); }
  void unset() { unsetenv(name_); }

 private:
  // Only the pointer is kept; every use below passes a string literal, which outlives the object.
  const char* name_;
  bool had_;
  // A copy of the old value, because the text getenv returned may not survive the setenv calls
  // made later.
  std::string old_;
};

// Each designation must give the expected kind, offset and data text, and that data text must read
// back through parse_timezone to an equal zone. Offsets are hours times 3600 plus minutes times
// 60: "+0530" is 19800 and "+24:99" is 86400 + 5940 = 92340, which is written "+25:39".
TEST(Designation, ReadsUtcOffsetsAndIdentifiers) {
  struct Case {
    const char* text;
    TimeZone::Kind kind;
    int32_t offset;
    const char* data;  // the jtimezone data text
  } cases[] = {
      {"Z", TimeZone::Kind::kUtc, 0, "UTC"},
      {"UTC", TimeZone::Kind::kUtc, 0, "UTC"},
      {"utc", TimeZone::Kind::kUtc, 0, "UTC"},  // the database's "UTC", found ignoring case
      {"+00:00", TimeZone::Kind::kUtc, 0, "UTC"},
      {"-00", TimeZone::Kind::kUtc, 0, "UTC"},
      {"+0530", TimeZone::Kind::kFixed, 19800, "+05:30"},
      {"+05:30", TimeZone::Kind::kFixed, 19800, "+05:30"},
      {"-08", TimeZone::Kind::kFixed, -28800, "-08:00"},
      {"-0800", TimeZone::Kind::kFixed, -28800, "-08:00"},
      {"+25:59", TimeZone::Kind::kFixed, 93540, "+25:59"},
      {"-+5:30", TimeZone::Kind::kFixed, -19800, "-05:30"},  // "+" read as a field's sign
      {"+05:+3", TimeZone::Kind::kFixed, 18180, "+05:03"},
      // Each field is a plain number; only the total is bounded.
      {"+0090", TimeZone::Kind::kFixed, 5400, "+01:30"},
      {"+05:60", TimeZone::Kind::kFixed, 21600, "+06:00"},
      {"-00:99", TimeZone::Kind::kFixed, -5940, "-01:39"},
      {"+24:99", TimeZone::Kind::kFixed, 92340, "+25:39"},
      {"America/New_York", TimeZone::Kind::kIana, 0, "America/New_York"},
      {"america/new_york", TimeZone::Kind::kIana, 0, "America/New_York"},
      {"EUROPE/BERLIN", TimeZone::Kind::kIana, 0, "Europe/Berlin"},
      {"Etc/UTC", TimeZone::Kind::kIana, 0, "Etc/UTC"},
      {"US/Eastern", TimeZone::Kind::kIana, 0, "US/Eastern"},  // a link keeps its own name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Result<TimeZone> z = parse_designation(c.text);
    ASSERT_TRUE(z.ok()) << z.message();
    EXPECT_EQ(z->kind(), c.kind);
    // UTC and database zones report an offset of 0 here, as the table shows; only fixed zones
    // carry a nonzero one.
    EXPECT_EQ(z->fixed_offset(), c.offset);
    EXPECT_EQ(format_timezone(*z), c.data);
    // parse_timezone reads the data text and is not parse_designation: it accepts "+05:30:45",
    // which parse_designation refuses.
    Result<TimeZone> back = parse_timezone(c.data);
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(*back == *z);
  }
}

// Each text gets the very same message that names it, whether it is an offset out of range, a
// path, a blank at either end, an empty string or a name the table lacks.
TEST(Designation, RefusesWhatNamesNoZone) {
  // Offsets out of range fall through to the lookup, which fails naming the text.
  for (const char* text : {"+26:00", "-2600", "+25:60", "-2599", "+99", "+0+30", "+5:30", "+05:3", "05:30", "Mars/Base",
                           "America/New_York ", " UTC", "", "z", "/etc/passwd", "../zoneinfo/UTC", "America/../UTC",
                           "localtime", "posixrules", "Fixed/UTC+05:00", "Etc/Unknown"}) {
    SCOPED_TRACE(text);
    Result<TimeZone> z = parse_designation(text);
    ASSERT_FALSE(z.ok());
    EXPECT_EQ(z.message(), "unknown time zone identifier '" + std::string(text) + "'");
  }
  // Long texts are quoted shortened, never inside a UTF-8 character.
  EXPECT_EQ(parse_designation(std::string(100000, 'A')).message(),
            "unknown time zone identifier '" + std::string(100, 'A') + "...'");
  // 99 ASCII bytes followed by two-byte characters: a cut at 100 bytes would split the first 'é',
  // so the quote stops after the 99 'A's instead.
  EXPECT_EQ(parse_designation(std::string(99, 'A') + "\u00e9\u00e9").message(),
            "unknown time zone identifier '" + std::string(99, 'A') + "...'");
}

TEST(Designation, FixedZonesWithSecondsKeepThemInTheirText) {
  // 19845 is 5 * 3600 + 30 * 60 + 45, an offset with seconds, so its text needs the third field.
  Result<TimeZone> z = TimeZone::fixed(19845);
  ASSERT_TRUE(z.ok());
  EXPECT_EQ(format_timezone(*z), "+05:30:45");
  ASSERT_TRUE(parse_timezone("+05:30:45").ok());
  EXPECT_TRUE(*parse_timezone("+05:30:45") == *z);
  EXPECT_FALSE(parse_designation("+05:30:45").ok());  // not a designation a user types
  // The bound is 25:59:59, which is 93599 seconds; 93600 is refused and -93599 is allowed.
  EXPECT_EQ(TimeZone::fixed(93600).message(), "out of range: parameter 'offset' is not in the required range of -93599..=93599");
  EXPECT_TRUE(TimeZone::fixed(-93599).ok());
  // A fixed offset of zero comes out as UTC, the same as the designations "+00:00" and "-00"
  // above.
  EXPECT_TRUE(TimeZone::fixed(0)->is_utc());
}

// Lord Howe's DST is half an hour (39600 against 37800). New York before 1883 uses local mean
// time, -17762 seconds, which is -04:56:02. A fixed zone has an empty abbreviation.
TEST(Zone, InfoAtAnInstant) {
  const Instant april = instant_from_civil(civil(2026, 4, 2, 18, 30), 0);
  const Instant january = instant_from_civil(civil(2026, 1, 15, 12), 0);
  const Instant july = instant_from_civil(civil(2026, 7, 1), 0);
  struct Case {
    const char* zone;
    Instant at;
    int32_t offset;
    const char* abbreviation;
    bool dst;
  } cases[] = {
      {"America/New_York", april, -14400, "EDT", true},
      {"America/New_York", january, -18000, "EST", false},
      {"Europe/Berlin", april, 7200, "CEST", true},
      {"Australia/Lord_Howe", january, 39600, "+11", true},
      {"Australia/Lord_Howe", july, 37800, "+1030", false},
      {"America/New_York", instant_from_civil(civil(1850, 6, 1, 12), 0), -17762, "LMT", false},
      {"UTC", april, 0, "UTC", false},
      {"+05:30", april, 19800, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    const ZoneInfo info = zone(c.zone).info_at(c.at);
    EXPECT_EQ(info.offset_seconds, c.offset);
    EXPECT_EQ(info.abbreviation, c.abbreviation);
    EXPECT_EQ(info.is_dst, c.dst);
    // offset_at must agree with the offset in info_at for every case.
    EXPECT_EQ(zone(c.zone).offset_at(c.at), c.offset);
  }
  // The undetermined zone acts like UTC, with offset 0 and abbreviation "UTC", but keeps its own
  // identifier.
  const ZoneInfo unknown = TimeZone::unknown().info_at(april);
  EXPECT_EQ(unknown.offset_seconds, 0);
  EXPECT_EQ(unknown.abbreviation, "UTC");
  EXPECT_FALSE(unknown.is_dst);
  EXPECT_EQ(TimeZone::unknown().identifier(), "Etc/Unknown");
}

// In New York's gap, 02:30 read at the offset before, -05:00, is 07:30Z, which is shown as
// 03:30-04:00 (compatible and later). Read at the offset after, -04:00, it is 06:30Z, shown as
// 01:30-05:00 (earlier). For Samoa, 12:00 at -10:00 lands on the 31st at +14:00.
TEST(Resolve, GapsAndFoldsAtRealTransitions) {
  // Per civil time: the data text (without its "[zone]") under compatible,
  // earlier and later, and under reject that or "! " and the start of the
  // message; a unique civil time gives the same value under every rule.
  struct Case {
    const char* zone;
    DateTime local;
    const char* compatible;
    const char* earlier = nullptr;  // nullptr: as compatible
    const char* later = nullptr;
    // A reject text that is just "! " accepts any ambiguity message; a longer one is matched as a
    // prefix.
    const char* reject = nullptr;
  } cases[] = {
      // New York springs forward at 02:00 and falls back at 02:00.
      {"America/New_York", civil(2026, 3, 8, 2, 30), "2026-03-08T03:30:00-04:00",
       "2026-03-08T01:30:00-05:00", "2026-03-08T03:30:00-04:00",
       "! 2026-03-08T02:30:00 does not exist in America/New_York: the offset changes from -05:00 to -04:00 at "
       "2026-03-08T07:00:00Z"},
      {"America/New_York", civil(2026, 3, 8, 2), "2026-03-08T03:00:00-04:00",
       "2026-03-08T01:00:00-05:00", "2026-03-08T03:00:00-04:00", "! "},
      {"America/New_York", civil(2026, 3, 8, 3), "2026-03-08T03:00:00-04:00"},
      {"America/New_York", civil(2026, 11, 1, 1, 30), "2026-11-01T01:30:00-04:00",
       "2026-11-01T01:30:00-04:00", "2026-11-01T01:30:00-05:00",
       "! 2026-11-01T01:30:00 occurs twice in America/New_York: the offset changes from -04:00 to -05:00 at "
       "2026-11-01T06:00:00Z"},
      {"America/New_York", civil(2026, 11, 1, 0, 59, 59, 999999999), "2026-11-01T00:59:59.999999999-04:00"},
      {"Europe/Berlin", civil(2026, 3, 29, 2, 30), "2026-03-29T03:30:00+02:00", "2026-03-29T01:30:00+01:00",
       "2026-03-29T03:30:00+02:00", "! 2026-03-29T02:30:00 does not exist"},
      {"Europe/Berlin", civil(2026, 10, 25, 2, 30), "2026-10-25T02:30:00+02:00", "2026-10-25T02:30:00+02:00",
       "2026-10-25T02:30:00+01:00", "! 2026-10-25T02:30:00 occurs twice"},
      // Lord Howe moves by half an hour.
      {"Australia/Lord_Howe", civil(2026, 4, 5, 1, 45), "2026-04-05T01:45:00+11:00",
       "2026-04-05T01:45:00+11:00", "2026-04-05T01:45:00+10:30",
       "! 2026-04-05T01:45:00 occurs twice in Australia/Lord_Howe: the offset changes from +11:00 to +10:30"},
      {"Australia/Lord_Howe", civil(2026, 10, 4, 2, 15), "2026-10-04T02:45:00+11:00",
       "2026-10-04T01:45:00+10:30", "2026-10-04T02:45:00+11:00",
       "! 2026-10-04T02:15:00 does not exist in Australia/Lord_Howe: the offset changes from +10:30 to +11:00"},
      // Samoa skipped the whole of 2011-12-30.
      {"Pacific/Apia", civil(2011, 12, 30, 12), "2011-12-31T12:00:00+14:00",
       "2011-12-29T12:00:00-10:00", "2011-12-31T12:00:00+14:00",
       "! 2011-12-30T12:00:00 does not exist in Pacific/Apia: the offset changes from -10:00 to +14:00 at "
       "2011-12-30T10:00:00Z"},
      // Local mean time, and New York's change to standard time in 1883,
      // which set the clocks back by 3 min 58 s; Monrovia's -00:44:30.
      {"America/New_York", civil(1850, 6, 1, 12), "1850-06-01T12:00:00-04:56"},
      {"America/New_York", civil(1883, 11, 18, 12, 1), "1883-11-18T12:01:00-04:56",
       "1883-11-18T12:01:00-04:56", "1883-11-18T12:01:00-05:00",
       "! 1883-11-18T12:01:00 occurs twice in America/New_York: the offset changes from -04:56:02 to -05:00 at "
       "1883-11-18T17:00:00Z"},
      {"Africa/Monrovia", civil(1950, 1, 1), "1950-01-01T00:00:00-00:45"},
      // Zones without transitions, and the ends of the range.
      {"+05:30", civil(2026, 4, 2, 9), "2026-04-02T09:00:00+05:30"},
      {"-25:59", civil(-9999, 1, 1), "-009999-01-01T00:00:00-25:59"},
      {"+25:59", civil(9999, 12, 31, 23, 59, 59, 999999999), "9999-12-31T23:59:59.999999999+25:59"},
      {"Asia/Tokyo", civil(9999, 12, 31, 23), "9999-12-31T23:00:00+09:00"},
      {"America/New_York", civil(-9999, 1, 1), "-009999-01-01T00:00:00-04:56"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + datetime_text(c.local));
    // Fills any rule that a case leaves out with the compatible text, so a unique civil time needs
    // only one string.
    const auto or_compatible = [&c](const char* t) { return std::string(t ? t : c.compatible); };
    const std::pair<Disambiguation, std::string> expected[] = {{Disambiguation::kCompatible, c.compatible},
                                                              {Disambiguation::kEarlier, or_compatible(c.earlier)},
                                                              {Disambiguation::kLater, or_compatible(c.later)},
                                                              {Disambiguation::kReject, or_compatible(c.reject)}};
    for (const auto& [rule, text] : expected) {
      const Result<Zoned> z = resolve(c.local, zone(c.zone), rule);
      const std::string got = text_or_message(z);
      // An expected "! " means an error. Only the leading part of the message is compared, and the
      // error has to be the ambiguity kind, not some other failure.
      if (text.rfind("! ", 0) == 0) {
        EXPECT_EQ(got.substr(0, text.size()), text);
        EXPECT_TRUE(is_ambiguity(z.error()));
      } else {
        // The annotation is built from the case's zone text, so each case gives its zone in the
        // spelling that the writer uses.
        EXPECT_EQ(got, text + "[" + c.zone + "]");
      }
    }
  }
}

// Names match without regard to case, but must otherwise be exact: a trailing blank or an empty
// name gives no rule.
TEST(Resolve, DisambiguationNames) {
  EXPECT_EQ(disambiguation_from_name("compatible"), Disambiguation::kCompatible);
  EXPECT_EQ(disambiguation_from_name("Later"), Disambiguation::kLater);
  EXPECT_EQ(disambiguation_from_name("EARLIER"), Disambiguation::kEarlier);
  EXPECT_EQ(disambiguation_from_name("reject"), Disambiguation::kReject);
  EXPECT_EQ(disambiguation_from_name("soon"), std::nullopt);
  EXPECT_EQ(disambiguation_from_name(""), std::nullopt);
  EXPECT_EQ(disambiguation_from_name("later "), std::nullopt);
}

// Every way out of years -9999..9999 fails with the same year message. This includes an offset of
// a single minute at either end and instants whose seconds are at the int64 extremes.
TEST(ZonedValue, LeavingTheYearsFails) {
  const std::string year = "out of range: parameter 'year' is not in the required range of -9999..=9999";
  const Instant last = instant_from_civil(civil(9999, 12, 31, 23, 59, 59, 999999999), 0);
  ASSERT_TRUE(Zoned::at(last, TimeZone::utc()).ok());
  // The last UTC nanosecond plus one minute of offset is the year 10000 in civil time.
  EXPECT_EQ(Zoned::at(last, zone("+00:01")).message(), year);
  EXPECT_EQ(Zoned::at(instant_from_civil(civil(-9999, 1, 1), 0), zone("-00:01")).message(), year);
  EXPECT_EQ(Zoned::at(Instant{INT64_MAX, 0}, TimeZone::utc()).message(), year);
  EXPECT_EQ(Zoned::at(Instant{INT64_MIN, 0}, zone("America/New_York")).message(), year);
  // A gap pushing the civil time past the last year.
  EXPECT_EQ(Zoned::at(last, TimeZone::utc())->plus_nanos(1).message(), year);
  // Tokyo's +09:00 moves the last UTC instant into the year 10000.
  EXPECT_EQ(Zoned::at(last, TimeZone::utc())->in(zone("Asia/Tokyo")).message(), year);
}

TEST(ZonedValue, ElapsedTimeKeepsTheZone) {
  // Noon EST on 2026-03-07 is 17:00Z.
  Result<Zoned> start = resolve(civil(2026, 3, 7, 12), zone("America/New_York"), Disambiguation::kCompatible);
  ASSERT_TRUE(start.ok());
  constexpr __int128 kDay = __int128{86400} * kNanosPerSecond;
  // 24 hours of elapsed time pass the spring-forward, so 17:00Z the next day reads 13:00 at
  // -04:00, not 12:00.
  EXPECT_EQ(text_or_message(start->plus_nanos(kDay)), "2026-03-08T13:00:00-04:00[America/New_York]");
  EXPECT_EQ(text_or_message(start->plus_nanos(-1)), "2026-03-07T11:59:59.999999999-05:00[America/New_York]");
  // Changing the zone keeps the instant: 17:00Z at +01:00 is 18:00.
  EXPECT_EQ(text_or_message(start->in(zone("Europe/Berlin"))), "2026-03-07T18:00:00+01:00[Europe/Berlin]");
  EXPECT_EQ(start->info().abbreviation, "EST");
}

TEST(Instants, ArithmeticIsExactAndChecked) {
  // Nanoseconds stay in 0..999999999 even before the epoch: {-1, 999999999} is one nanosecond
  // before {0, 0}.
  const Instant t{-1, 999'999'999};
  EXPECT_EQ(*add_nanos(t, 1), (Instant{0, 0}));
  EXPECT_EQ(*add_nanos(Instant{0, 0}, -1), (Instant{-1, 999'999'999}));
  // 5 - 2000000010 = -2000000005 ns, which is -3 s plus 999999995 ns.
  EXPECT_EQ(*add_nanos(Instant{0, 5}, -2'000'000'010), (Instant{-3, 999'999'995}));
  // The result is the second instant minus the first, so it is negative when the second is
  // earlier.
  EXPECT_EQ(nanos_between(Instant{0, 0}, Instant{-1, 999'999'999}), -1);
  // The whole range apart: beyond 64-bit nanoseconds, exact in 128 bits.
  const Instant lo{kMinInstantSeconds, 0}, hi{kMaxInstantSeconds, 999'999'999};
  // The full range in nanoseconds needs 128 bits; the step is exact, and one more nanosecond in
  // either direction fails.
  const __int128 span = nanos_between(lo, hi);
  EXPECT_EQ(*add_nanos(lo, span), hi);
  EXPECT_FALSE(add_nanos(lo, span + 1).ok());
  EXPECT_FALSE(add_nanos(hi, -span - 1).ok());
  EXPECT_FALSE(add_nanos(lo, -(__int128{1} << 120)).ok());
  // An instant whose seconds are outside kMinInstantSeconds..kMaxInstantSeconds is refused even
  // when nothing is added.
  EXPECT_FALSE(add_nanos(Instant{INT64_MAX, 0}, 0).ok());
  // The checked form narrows to int64 and fails when the span does not fit.
  EXPECT_EQ(nanos_between_checked(lo, hi).message(),
            "out of range: parameter 'nanoseconds' is not in the required range of "
            "-9223372036854775808..=9223372036854775807");
  // INT64_MAX / 10^9 whole seconds, which is 9223372036 s, still fits once it is turned back into
  // nanoseconds.
  EXPECT_EQ(*nanos_between_checked(Instant{0, 0}, Instant{INT64_MAX / kNanosPerSecond, 0}),
            INT64_MAX / kNanosPerSecond * kNanosPerSecond);
  // Civil date-time and offset to instant and back.
  const DateTime c = civil(-44, 3, 15, 12, 0, 0, 1);
  // A civil time in year -44 with LMT's -17762 offset goes to an instant and back unchanged,
  // nanosecond included.
  EXPECT_EQ(civil_from_instant(instant_from_civil(c, -17762), -17762), c);
  // 23:59:59.000000005 on the last day of 1969 is 5 ns into the second just before the epoch.
  EXPECT_EQ(instant_from_civil(civil(1969, 12, 31, 23, 59, 59, 5), 0), (Instant{-1, 5}));
}

// A null data field means the text is already in written form. Offsets with seconds are written
// rounded to the minute: -00:44:30 becomes -00:45 and +05:30:45 becomes +05:31.
TEST(ZonedText, RoundTripsAndRounding) {
  struct Case {
    const char* text;
    const char* data;  // nullptr: the text itself
  } cases[] = {
      {"2026-04-02T14:30:00-04:00[America/New_York]", nullptr},
      {"2026-04-02T18:30:00+00:00[UTC]", nullptr},
      {"2026-04-02T09:00:00+05:30[+05:30]", nullptr},
      {"2026-04-02T18:30:00Z[Etc/Unknown]", nullptr},
      {"2026-04-02T18:30:00+00:00[Etc/Unknown]", "2026-04-02T18:30:00Z[Etc/Unknown]"},
      {"2026-04-02T14:30:00.5-04:00[America/New_York]", nullptr},
      {"2026-04-02T14:30:00.000000001-04:00[America/New_York]", nullptr},
      {"2026-04-02T14:30:00.120-04:00[America/New_York]", "2026-04-02T14:30:00.12-04:00[America/New_York]"},
      {"-000044-03-15T12:00:00+00:00[UTC]", nullptr},
      {"+002026-04-02T18:30:00+00:00[UTC]", "2026-04-02T18:30:00+00:00[UTC]"},
      {"9999-12-31T23:59:59.999999999+00:00[UTC]", nullptr},
      // The zone's spelling, "Z", a missing offset, the annotation forms.
      {"2026-04-02T14:30:00-04:00[america/new_york]", "2026-04-02T14:30:00-04:00[America/New_York]"},
      {"2026-04-02T18:30:00Z[America/New_York]", "2026-04-02T14:30:00-04:00[America/New_York]"},
      {"2026-04-02t18:30:00z[UTC]", "2026-04-02T18:30:00+00:00[UTC]"},
      {"2026-04-02 18:30:00+00:00[UTC]", "2026-04-02T18:30:00+00:00[UTC]"},
      {"2026-04-02T14:30[America/New_York]", "2026-04-02T14:30:00-04:00[America/New_York]"},
      {"2026-04-02T14:30-04[America/New_York]", "2026-04-02T14:30:00-04:00[America/New_York]"},
      {"2026-04-02T14:30:00-0400[!America/New_York]", "2026-04-02T14:30:00-04:00[America/New_York]"},
      {"2026-04-02T09:00:00+00:00[+00:00]", "2026-04-02T09:00:00+00:00[UTC]"},
      {"2026-04-02T09:00:00[Z]",
       "! invalid zoned date-time '2026-04-02T09:00:00[Z]': the annotation must name a zone or an offset, not 'Z'"},
      {"2026-04-02T09:00:00+0530[+0530]", "2026-04-02T09:00:00+05:30[+05:30]"},
      {"2026-04-02T09:00:00-00:00[UTC]", "2026-04-02T09:00:00+00:00[UTC]"},
      {"2026-03-08T02:30:00[America/New_York]", "2026-03-08T03:30:00-04:00[America/New_York]"},
      // In a fold the offset picks the instant.
      {"2026-11-01T01:30:00-04:00[America/New_York]", nullptr},
      {"2026-11-01T01:30:00-05:00[America/New_York]", nullptr},
      // Offsets with seconds: written rounded, read rounded or exact.
      {"1850-06-01T12:00:00-04:56[America/New_York]", nullptr},
      {"1850-06-01T12:00:00-04:56:02[America/New_York]", "1850-06-01T12:00:00-04:56[America/New_York]"},
      {"1850-06-01T12:00:00-045602[America/New_York]", "1850-06-01T12:00:00-04:56[America/New_York]"},
      {"1950-01-01T00:00:00-00:45[Africa/Monrovia]", nullptr},
      {"1950-01-01T00:00:00-00:44:30[Africa/Monrovia]", "1950-01-01T00:00:00-00:45[Africa/Monrovia]"},
      {"1883-11-18T12:01:00-04:56[America/New_York]", nullptr},
      {"1883-11-18T12:01:00-05:00[America/New_York]", nullptr},
      {"1900-01-01T00:00:00+00:20[Europe/Amsterdam]", nullptr},
      {"2026-04-02T09:00:00+05:31[+05:30:45]", nullptr},
      {"2026-04-02T09:00:00+05:30:45[+05:30:45]", "2026-04-02T09:00:00+05:31[+05:30:45]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string got = text_or_message(parse_zoned(c.text));
    // Parsing and then writing must give the written form.
    EXPECT_EQ(got, c.data ? c.data : c.text);
    if (got[0] != '!') {
      // The written form must be a fixed point: reading it and writing it again changes nothing.
      EXPECT_EQ(text_or_message(parse_zoned(got)), got);  // reads back to itself
    }
  }
  // The two readings of a fold are different instants an hour apart.
  EXPECT_EQ(nanos_between(parse_zoned("2026-11-01T01:30:00-04:00[America/New_York]")->instant(),
                          parse_zoned("2026-11-01T01:30:00-05:00[America/New_York]")->instant()),
            __int128{3600} * kNanosPerSecond);
  // The text's rounded -04:56 is accepted, and the instant uses the zone's exact LMT offset of
  // -17762 seconds, not the rounded one.
  EXPECT_EQ(parse_zoned("1850-06-01T12:00:00-04:56[America/New_York]")->instant(),
            instant_from_civil(civil(1850, 6, 1, 12), -17762));
}

// Messages that start with "..." are checked by substring. The others must match exactly, and
// these include the range errors, which do not carry the "invalid zoned date-time" prefix.
TEST(ZonedText, RefusesWithMessages) {
  const std::string year = "out of range: parameter 'year' is not in the required range of -9999..=9999";
  struct Case {
    std::string text;
    std::string message;  // "...x" looks for x in the message; "...x..." too
  } cases[] = {
      {"2026-04-02T14:30:00-05:00[America/New_York]",
       "invalid zoned date-time '2026-04-02T14:30:00-05:00[America/New_York]': offset -05:00 does not match "
       "America/New_York at 2026-04-02T14:30:00, whose offset is -04:00"},
      {"2026-11-01T01:30:00-06:00[America/New_York]",
       "invalid zoned date-time '2026-11-01T01:30:00-06:00[America/New_York]': offset -06:00 does not match "
       "America/New_York at 2026-11-01T01:30:00, whose offsets are -04:00 and -05:00"},
      {"2026-03-08T02:30:00-05:00[America/New_York]",
       "invalid zoned date-time '2026-03-08T02:30:00-05:00[America/New_York]': offset -05:00 does not match "
       "America/New_York at 2026-03-08T02:30:00, a time that does not exist there"},
      {"1850-06-01T12:00:00-04:57[America/New_York]", "...offset -04:57 does not match..."},
      {"1850-06-01T12:00:00-04:56:03[America/New_York]", "...offset -04:56:03 does not match..."},
      {"2026-04-02T09:00:00+05:00[+05:30]", "...offset +05:00 does not match +05:30 at..."},
      {"2026-04-02T14:30:00-04:00[Mars/Base]",
       "invalid zoned date-time '2026-04-02T14:30:00-04:00[Mars/Base]': unknown time zone identifier 'Mars/Base'"},
      {"2026-04-02T14:30:00-04:00[+26:00]", "...unknown time zone identifier '+26:00'"},
      {"2026-04-02T14:30:00-04:00[]", "...unknown time zone identifier ''"},
      {"2026-04-02T14:30:00-04:00",
       "invalid zoned date-time '2026-04-02T14:30:00-04:00': expected a bracketed time-zone annotation after the "
       "time"},
      {"2026-04-02T14:30:00-04:00[America/New_York]x", "...expected the text to end with the annotation's ']'"},
      {"2026-04-02T14:30:00-04:00[America/New_York][u-ca=iso8601]", "...expected the text to end..."},
      {"2026-04-02T14:30:00-04:00[America/New_York", "...expected the text to end..."},
      {"2026-04-02T14:30:00-4:00[UTC]", "...malformed offset"},
      {"2026-04-02T14:30:00+26:00[UTC]", "...malformed offset"},
      {"2026-04-02T14:30:00-04:60[UTC]", "...malformed offset"},
      {"2026-04-02T14:30:00 [UTC]", "...expected a bracketed time-zone annotation after the time"},
      {"2026-04-02_14:30:00[UTC]", "...expected \"T\" between the date and the time"},
      {"2026-04-02T14[UTC]", "...expected \":\" after the hour at '[UTC]'"},
      {"2026-04-02T14:30:00.[UTC]", "...expected fraction digits at '[UTC]'"},
      {"2026-04-02T14:30:00.1234567890[UTC]", "...expected at most 9 fraction digits"},
      {"26-04-02T14:30:00[UTC]", "...expected a four-digit year"},
      {"-000000-04-02T14:30:00[UTC]", "...year -000000 is not allowed"},
      {"+02026-04-02T14:30:00[UTC]", "...expected six digits for the year after the sign"},
      {"", "invalid zoned date-time '': expected a four-digit year at the end"},
      {"2026-04-02T14:30:00[UTC" + std::string(1 << 20, 'x') + "]",
       "invalid zoned date-time '2026-04-02T14:30:00[UTC" + std::string(77, 'x') +
           "...': unknown time zone identifier 'UTC" + std::string(97, 'x') + "...'"},
      {"2026-02-30T00:00:00+00:00[UTC]", "out of range: parameter 'day' is not in the required range of 1..=28"},
      {"2026-04-02T24:00:00+00:00[UTC]", "out of range: parameter 'hour' is not in the required range of 0..=23"},
      {"2026-04-02T23:59:60+00:00[UTC]", "out of range: parameter 'second' is not in the required range of 0..=59"},
      {"+010000-01-01T00:00:00+00:00[UTC]", year},
      {"9999-12-31T23:00:00Z[Asia/Tokyo]", year},
      {"-009999-01-01T00:00:00Z[America/New_York]", year},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Result<Zoned> z = parse_zoned(c.text);
    // The streamed text is built only when the assertion fails, which is the case where z holds a
    // value.
    ASSERT_FALSE(z.ok()) << format_zoned(*z);
    std::string expected = c.message;
    // Strips the leading "...", and a trailing "..." when there is one, then looks for the rest
    // anywhere in the message.
    if (expected.rfind("...", 0) == 0) {
      expected = expected.substr(3);
      const bool prefix_only = expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0;
      if (prefix_only) expected.resize(expected.size() - 3);
      EXPECT_NE(z.message().find(expected), std::string::npos) << z.message();
      // Every substring case must still start with the usual prefix that quotes the whole input.
      EXPECT_EQ(z.message().rfind("invalid zoned date-time '" + c.text + "': ", 0), 0u) << z.message();
    } else {
      // Includes the long-input case: the quoted input is cut at 100 bytes (23 bytes of
      // "2026-04-02T14:30:00[UTC" and 77 'x'), and so is the identifier ("UTC" and 97 'x').
      EXPECT_EQ(z.message(), expected);
    }
  }
}

// The check is about shape only. A true result does not promise a parse ("[Z]]" passes), and a
// signed six-digit year is not counted as the shape.
TEST(ZonedText, LiteralShape) {
  struct Case {
    const char* text;
    bool zoned;
  } cases[] = {
      {"2026-04-02T14:30:00-04:00[America/New_York]", true},
      {"2026-04-02T14:30[UTC]", true},          // 21 bytes
      {"2026-04-02T14:30[Z]]", true},           // the shape only; the parse refuses it
      {"2026-04-02T1:3[UTC]", false},           // 19 bytes
      {"2026-04-02T14:30:00-04:00", false},     // no annotation
      {"2026-04-02 14:30:00[UTC]", false},      // a blank for "T"
      {"2026-04-02T14:30:00[UTC] ", false},     // "]" not last
      {"-000044-03-15T12:00:00+00:00[UTC]", false},
      {"", false},
  };
  // The text is streamed so that a failure shows which literal was misjudged.
  for (const auto& c : cases) EXPECT_EQ(looks_like_zoned_literal(c.text), c.zoned) << c.text;
}

TEST(SystemZone, FollowsTz) {
  // Restores whatever TZ was before, once the test ends.
  EnvVar tz("TZ");
  // The fallback is taken with TZ unset, so that it reflects only the system's own setting.
  tz.unset();
  const TimeZone fallback = system_zone();  // /etc/localtime's link, or the undetermined zone
  struct Case {
    const char* tz;
    const char* identifier;  // nullptr: the fallback
  } cases[] = {
      {"Europe/Berlin", "Europe/Berlin"},
      {":Asia/Tokyo", "Asia/Tokyo"},
      {"america/new_york", "America/New_York"},
      {"UTC", "UTC"},
      {"/usr/share/zoneinfo/Australia/Lord_Howe", "Australia/Lord_Howe"},
      {":/usr/share/zoneinfo/posix/Europe/Paris", "Europe/Paris"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", nullptr},  // a POSIX rule names no zone of the database
      {"/tmp/nowhere/Europe/Berlin", nullptr},
      {"", nullptr},
      {":", nullptr},
  };
  // A leading ':' is dropped, names match without regard to case, and a path ending in a zone of
  // the database (also under "posix/") gives that zone. A POSIX rule, a path outside the zoneinfo
  // directory, an empty value and ":" all give the fallback.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    tz.set(c.tz);
    const TimeZone z = system_zone();
    if (c.identifier) EXPECT_EQ(z.identifier(), c.identifier);
    else EXPECT_TRUE(z == fallback);
  }
  // Re-read at every call.
  tz.set("Europe/Berlin");
  // Changing TZ between calls changes the result, so the zone is not cached.
  EXPECT_EQ(system_zone().identifier(), "Europe/Berlin");
  tz.set("Asia/Kolkata");
  EXPECT_EQ(system_zone().identifier(), "Asia/Kolkata");
}

TEST(SystemZone, ClockIsNow) {
  const Instant a = now_instant();
  // The nanosecond part stays in 0..999999999.
  EXPECT_GE(a.nanos, 0);
  EXPECT_LT(a.nanos, kNanosPerSecond);
  // A sanity check that the clock is real time and not zero or the epoch.
  EXPECT_GT(a.seconds, instant_from_civil(civil(2024, 1, 1), 0).seconds);
  // Two readings taken in order never go backwards.
  EXPECT_GE(nanos_between(a, now_instant()), 0);
}

// A zoneinfo directory of our own: TZDIR decides both the identifier table
// and the files abseil reads. Run in a fresh process, since the table is
// built once per process.
TEST(ZoneTable, HonoursTzdir) {
  namespace fs = std::filesystem;
  // The child process re-runs this test up to EXPECT_EXIT: it finds the
  // directory the parent made through the environment.
  EnvVar made("QUILM_TEST_TZDIR");
  // In the parent this is unset. The threadsafe death-test style runs the test again in a child
  // process, which finds the parent's directory here instead of making its own.
  const char* inherited = std::getenv("QUILM_TEST_TZDIR");
  // The process id in the name keeps parallel runs from sharing a directory.
  const fs::path dir = inherited ? fs::path(inherited)
                                 : fs::temp_directory_path() / ("quilm_tzdir_" + std::to_string(getpid()));
  // Only the parent builds the tree: real Kolkata data under the name Test/Zone, and a tzdata.zi
  // index that lists that one zone.
  if (!inherited) {
    fs::create_directories(dir / "Test");
    // zoneinfo_directory() is read before TZDIR is changed, so it is still the system's directory.
    fs::copy_file(fs::path(zoneinfo_directory()) / "Asia" / "Kolkata", dir / "Test" / "Zone",
                  fs::copy_options::overwrite_existing);
    std::ofstream(dir / "tzdata.zi") << "# version test\nZ Test/Zone 5:30 - IST\n";
    // Exported so that the child can see it; the EnvVar removes it again once the parent finishes.
    made.set(dir.c_str());
  }
  EnvVar tzdir("TZDIR");
  tzdir.set(dir.c_str());
  // In this style the child starts the test binary over, which is why the code above has to cope
  // with an inherited directory.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child builds its table from TZDIR. It must find the test zone without regard to case, with
  // Kolkata's +05:30 (19800) at the epoch, must not know Asia/Kolkata, and must hold exactly one
  // name.
  EXPECT_EXIT(
      {
        Result<TimeZone> z = parse_designation("test/zone");
        const bool ok = z.ok() && z->identifier() == "Test/Zone" && z->offset_at(Instant{}) == 19800 &&
                        !parse_designation("Asia/Kolkata").ok() && zone_table_size() == 1;
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // Only the parent gets here, because the child leaves through std::exit inside EXPECT_EXIT.
  fs::remove_all(dir);
}

TEST(ZoneTable, WalksADirectoryWithoutIndex) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("quilm_walk_" + std::to_string(getpid()));
  // "posix" and "right" mirror the plain tree; the walk is expected to skip them.
  for (const char* sub : {"Area", "posix/Area", "right"}) fs::create_directories(dir / sub);
  // Every file begins with "TZif", so the names that are skipped show which names the walk leaves
  // out, not which contents it refuses.
  for (const char* name : {"Area/City", "Solo", "posix/Area/City", "right/Solo", "localtime", "posixrules"}) {
    std::ofstream(dir / name) << "TZif2 and the rest";
  }
  // zone.tab does not begin with "TZif" and is not listed.
  std::ofstream(dir / "zone.tab") << "# not a zone file\n";
  // Starts with "TZif" but has a blank in its name, and is left out.
  std::ofstream(dir / "Area" / "bad name") << "TZif";
  // Of all the files written, only Area/City and Solo count as zones.
  std::vector<std::string> names = zone_names_in_directory(dir.string());
  // Sorted first, so the check does not depend on the order in which the walk finds names.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Area/City", "Solo"}));
  fs::remove_all(dir);
  // A directory that no longer exists gives an empty list, not an error.
  EXPECT_TRUE(zone_names_in_directory(dir.string()).empty());  // gone: no names, no failure
  // This process's own table is still the one built from the system database; TZDIR was changed in
  // HonoursTzdir's child only.
  EXPECT_GT(zone_table_size(), 400u);
}

}  // namespace
}  // namespace quilm::datetime
