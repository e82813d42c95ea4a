/*
 * Tests the two text forms of a span, both read by parse_span: the ISO-style data text from
 * span_iso_text and the friendly display from span_friendly_text. Table cases fix the exact output
 * or the exact failure message, which echoes the input and shows where reading stopped. Random
 * spans, and then each unit at both its limits, check that writing and reading back agree. This
 * includes the case where sub-second units are folded into a fractional second.
 */
#include <gtest/gtest.h>

#include <random>

#include "datetime/text/span_parse.h"
#include "datetime/text/span_write.h"

namespace quilm::datetime {
namespace {

// A text and what reading it gives: the data text, or "failed: " and the message.
struct TextCase {
  const char* text;
  const char* result;
};

// A failure becomes "failed: " plus its message, so one table column holds both outcomes.
std::string parsed(std::string_view text) {
  const Result<Span> s = parse_span(text);
  return s ? span_iso_text(*s) : "failed: " + s.message();
}

// Dereferences without a check, so the count must be within the unit's limit.
Span of(Unit u, int64_t count) { return *span_of_unit(u, count); }

TEST(SpanText, IsoDataTexts) {
  // The order is years, months, weeks, days, hours, minutes, seconds, ms, µs, ns. Weeks are
  // written only when they are not zero, as the second case shows.
  Magnitudes all{1, 2, 3, 4, 5, 6, 7, 0, 0, 0};
  EXPECT_EQ(span_iso_text(*make_span(false, all)), "P1Y2M3W4DT5H6M7S");
  all = Magnitudes{1, 2, 0, 3, 4, 5, 6, 0, 0, 0};
  EXPECT_EQ(span_iso_text(*make_span(false, all)), "P1Y2M3DT4H5M6S");
  EXPECT_EQ(span_iso_text(of(Unit::kWeeks, 2)), "P2W");
  EXPECT_EQ(span_iso_text(of(Unit::kDays, -1)), "-P1D");
  EXPECT_EQ(span_iso_text(of(Unit::kHours, 36)), "PT36H");
  EXPECT_EQ(span_iso_text(Span{}), "PT0S");
  // Sub-second units are written as a fraction of a second with trailing zeros dropped: 1500 ms is
  // 1.5 s.
  EXPECT_EQ(span_iso_text(of(Unit::kMilliseconds, 1500)), "PT1.5S");
  EXPECT_EQ(span_iso_text(of(Unit::kNanoseconds, 1)), "PT0.000000001S");
  // INT64_MIN + 1 is the smallest count the symmetric nanosecond range allows.
  EXPECT_EQ(span_iso_text(of(Unit::kNanoseconds, INT64_MIN + 1)), "-PT9223372036.854775807S");
  EXPECT_EQ(span_iso_text(of(Unit::kMicroseconds, 631'107'417'600'000'000)), "PT631107417600S");
  all = Magnitudes{0, 0, 0, 1, 0, 0, 1, 999, 999, 1000};
  // The sub-second units fold into the seconds: 1 s + 999 ms + 999 µs + 1000 ns is exactly 2 s, so
  // the fraction disappears.
  EXPECT_EQ(span_iso_text(*make_span(true, all)), "-P1DT2S");  // folded: 1s + 0.999999s + 1000ns
}

// Units with a zero count are left out. The micro sign is written as UTF-8, and a negative span
// ends in " ago".
TEST(SpanText, FriendlyDisplay) {
  Magnitudes m{1, 2, 0, 3, 4, 5, 6, 0, 0, 0};
  EXPECT_EQ(span_friendly_text(*make_span(false, m)), "1y 2mo 3d 4h 5m 6s");
  m = Magnitudes{0, 0, 0, 0, 0, 0, 1, 500, 0, 0};
  EXPECT_EQ(span_friendly_text(*make_span(false, m)), "1s 500ms");
  m = Magnitudes{0, 0, 1, 1, 0, 0, 0, 0, 7, 8};
  EXPECT_EQ(span_friendly_text(*make_span(false, m)), "1w 1d 7\xC2\xB5s 8ns");
  m = Magnitudes{0, 0, 0, 1, 2, 0, 0, 0, 0, 0};
  EXPECT_EQ(span_friendly_text(*make_span(true, m)), "1d 2h ago");
  EXPECT_EQ(span_friendly_text(Span{}), "0s");
  EXPECT_EQ(span_friendly_text(of(Unit::kHours, 36)), "36h");  // not normalised
}

// Designators are read in either case. A leading + is allowed, and a negative zero becomes PT0S. A
// comma also marks a fraction. A fraction on hours or minutes spreads into smaller units:
// PT0.000000001H is 3600 ns, written as 0.0000036 s.
TEST(SpanText, IsoParser) {
  const TextCase cases[] = {
      {"P1Y2M3DT4H5M6S", "P1Y2M3DT4H5M6S"},
      {"p1y2m3dt4h5m6s", "P1Y2M3DT4H5M6S"},
      {"P1Y2M1W3D", "P1Y2M1W3D"},
      {"+P1D", "P1D"},
      {"-P1D", "-P1D"},
      {"-pt36h", "-PT36H"},
      {"P0D", "PT0S"},
      {"-PT0S", "PT0S"},
      {"PT1.5H", "PT1H30M"},
      {"PT1.5M", "PT1M30S"},
      {"PT1,5S", "PT1.5S"},
      {"PT1H1.25M", "PT1H1M15S"},
      {"PT0.000000001H", "PT0.0000036S"},
      {"PT0.123456789S", "PT0.123456789S"},
      {"P19998Y", "P19998Y"},
      {"PT9223372036.854775807S", "PT9223372036.854775807S"},
      {"PT631107417600.999999999S", "PT631107417600.999999999S"},
      {"P19999Y", "failed: out of range: parameter 'years' is not in the required range of -19998..=19998"},
      {"-P7304485D", "failed: out of range: parameter 'days' is not in the required range of -7304484..=7304484"},
      {"PT631107417601S",
       "failed: out of range: parameter 'seconds' is not in the required range of -631107417600..=631107417600"},
      {"P99999999999999999999999999W",
       "failed: out of range: parameter 'weeks' is not in the required range of -1043497..=1043497"},
      {"PT0.1234567891S", "failed: invalid span 'PT0.1234567891S': expected at most 9 fraction digits at '1S'"},
      {"P1.5D", "failed: invalid span 'P1.5D': only hours or smaller units may have a fraction"},
      {"PT1.5H1M", "failed: invalid span 'PT1.5H1M': only the smallest unit may have a fraction"},
      {"P1M1Y", "failed: invalid span 'P1M1Y': units must go from the largest to the smallest, each at most once"},
      {"P1D1D", "failed: invalid span 'P1D1D': units must go from the largest to the smallest, each at most once"},
      {"P", "failed: invalid span 'P': expected a number and a designator at the end"},
      {"PT", "failed: invalid span 'PT': expected a time unit after \"T\" at the end"},
      {"P1DT", "failed: invalid span 'P1DT': expected a time unit after \"T\" at the end"},
      {"P1H", "failed: invalid span 'P1H': expected \"Y\", \"M\", \"W\", \"D\" or \"T\" at 'H'"},
      {"PT1D", "failed: invalid span 'PT1D': expected \"H\", \"M\" or \"S\" at 'D'"},
      {"P1", "failed: invalid span 'P1': expected \"Y\", \"M\", \"W\", \"D\" or \"T\" at the end"},
      {"PTT1H", "failed: invalid span 'PTT1H': expected a number at 'T1H'"},
      {"P1D ", "failed: invalid span 'P1D ': expected a number at ' '"},
      {"--P1D", "failed: invalid span '--P1D': expected a number at '-P1D'"},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.result) << c.text;
}

// The friendly form takes abbreviations or words, commas between parts, an H:MM:SS group and
// "ago". A bare "M" is refused because it could be months or minutes.
TEST(SpanText, FriendlyParser) {
  const TextCase cases[] = {
      {"5d", "P5D"},
      {"3 hours", "PT3H"},
      {"1y 2mo 3d 4h 5m 6s", "P1Y2M3DT4H5M6S"},
      {"1s 500ms", "PT1.5S"},
      {"1d 2h ago", "-P1DT2H"},
      {"2h30m", "PT2H30M"},
      {"1 day, 2 hours", "P1DT2H"},
      {"1d,2h", "P1DT2H"},
      {"1d , 2h", "P1DT2H"},
      {"+1d", "P1D"},
      {"-1d 2h", "-P1DT2H"},
      {"- 1d", "-P1D"},
      {"1 Year 1 MONTH 2 Weeks", "P1Y1M2W"},
      {"3 yrs 4 mos 5 wks 6 hrs 7 mins 8 secs", "P3Y4M5WT6H7M8S"},
      {"1.5h", "PT1H30M"},
      {"2.25s", "PT2.25S"},
      {"1.5ms", "PT0.0015S"},
      {"1.5\xC2\xB5s", "PT0.0000015S"},
      {"7\xCE\xBCs 8ns", "PT0.000007008S"},
      {"7us", "PT0.000007S"},
      {"1 millisecond 2 microseconds 3 nanoseconds", "PT0.001002003S"},
      {"1d 02:30:00", "P1DT2H30M"},
      {"10:00:00.5", "PT10H0.5S"},
      {"1w 36:00:00 ago", "-P1WT36H"},
      {"0s", "PT0S"},
      {"0s ago", "PT0S"},
      {"0 days", "PT0S"},
      {"9223372036854775807ns", "PT9223372036.854775807S"},
      {"175307616h", "PT175307616H"},
      {"9223372036854775808ns",
       "failed: out of range: parameter 'nanoseconds' is not in the required range of "
       "-9223372036854775807..=9223372036854775807"},
      {"631107417600s 1000ms",
       "failed: out of range: parameter 'seconds (sub-second units included)' is not in the required range of "
       "-631107417600..=631107417600"},
      {"1.5ns", "failed: invalid span '1.5ns': the fraction is finer than a nanosecond"},
      {"1.0000001ms", "failed: invalid span '1.0000001ms': the fraction is finer than a nanosecond"},
      {"1.5d", "failed: invalid span '1.5d': only hours or smaller units may have a fraction"},
      {"1.5h 2m", "failed: invalid span '1.5h 2m': only the smallest unit may have a fraction"},
      {"1.1234567891s", "failed: invalid span '1.1234567891s': expected at most 9 fraction digits at '1s'"},
      {"1h 2d", "failed: invalid span '1h 2d': units must go from the largest to the smallest, each at most once"},
      {"1h 2:00:00", "failed: invalid span '1h 2:00:00': an H:MM:SS group must come before any time unit"},
      {"1:00:00 5m", "failed: invalid span '1:00:00 5m': units must go from the largest to the smallest, each at "
                     "most once"},
      {"1:60:00", "failed: invalid span '1:60:00': expected two-digit minutes (00 to 59) at '60:00'"},
      {"1:30", "failed: invalid span '1:30': expected \":\" and two-digit seconds at the end"},
      {"-1d ago", "failed: invalid span '-1d ago': a span takes a sign or \"ago\", not both"},
      {"1d ago ", "failed: invalid span '1d ago ': expected the end after \"ago\" at ' '"},
      {"1d ", "failed: invalid span '1d ': expected no trailing blank at the end"},
      {"1d,", "failed: invalid span '1d,': expected a unit after \",\" at the end"},
      {"1d,,2h", "failed: invalid span '1d,,2h': expected a number, \"ago\" or the end at ',2h'"},
      {"1M", "failed: invalid span '1M': \"M\" could be months or minutes: write \"mo\" or \"m\""},
      {"5", "failed: invalid span '5': expected a unit name (y, mo, w, d, h, m, s, ms, \xC2\xB5s, ns or a word) "
            "at the end"},
      {"2nd", "failed: invalid span '2nd': expected a unit name (y, mo, w, d, h, m, s, ms, \xC2\xB5s, ns or a "
              "word) at 'nd'"},
      {"1 fortnight", "failed: invalid span '1 fortnight': expected a unit name (y, mo, w, d, h, m, s, ms, "
                      "\xC2\xB5s, ns or a word) at 'fortnight'"},
      {"1d2", "failed: invalid span '1d2': expected a unit name (y, mo, w, d, h, m, s, ms, \xC2\xB5s, ns or a "
              "word) at the end"},
      {"1dago", "failed: invalid span '1dago': expected a unit name (y, mo, w, d, h, m, s, ms, \xC2\xB5s, ns or "
                "a word) at 'dago'"},
      {"", "failed: invalid span '': expected a number at the end"},
      {"+", "failed: invalid span '+': expected a number at the end"},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.result) << c.text;
}

TEST(SpanText, LongTextsAreShortenedInMessagesAtACharacterBoundary) {
  // Byte 100, where the echo is cut, is the second byte of the first µ.
  const std::string text = "1d " + std::string(96, 'x') + "\xC2\xB5\xC2\xB5";
  const std::string m = parse_span(text).message();
  EXPECT_EQ(m, "invalid span '1d " + std::string(96, 'x') + "...': expected a number, \"ago\" or the end at '" + std::string(96, 'x') + "\xC2\xB5\xC2\xB5'");
}

// About half the units get a count. Usually the count is at most 1000, one draw in four may reach
// the unit's limit, and one in eight is set exactly to it. small_subseconds keeps ms, µs and ns
// below 1000.
Span random_span(std::mt19937_64& rng, bool small_subseconds) {
  while (true) {
    Magnitudes m{};
    for (int i = 0; i < kUnitCount; ++i) {
      if (rng() % 2 != 0) continue;
      const uint64_t limit = static_cast<uint64_t>(kUnitLimits[i]);
      const uint64_t cap = rng() % 4 == 0 ? limit : std::min<uint64_t>(limit, 1000);
      m[i] = static_cast<int64_t>(rng() % (cap + 1));
      if (rng() % 8 == 0) m[i] = static_cast<int64_t>(limit);
      if (small_subseconds && i > index_of(Unit::kSeconds)) m[i] %= 1000;
    }
    // Folded sub-seconds can push the seconds over their limit, and make_span then fails, so the
    // loop draws again.
    if (Result<Span> s = make_span(rng() % 2 == 0, m)) return *s;  // redraw the rare folding overflow
  }
}

// The data text reads back to the same span whenever the sub-second units are
// below 1000 each; the friendly display reads back exactly, always.
TEST(SpanText, RoundTripsIncludingTheLimits) {
  std::mt19937_64 rng(3);
  for (int n = 0; n < 20000; ++n) {
    const Span s = random_span(rng, true);
    // A fraction is read back as ms, µs and ns groups of three digits, so the spans match only
    // when each of those counts is below 1000.
    const Result<Span> iso = parse_span(span_iso_text(s));
    ASSERT_TRUE(iso.ok()) << span_iso_text(s) << ": " << iso.message();
    ASSERT_EQ(*iso, s) << span_iso_text(s);
    const Span t = random_span(rng, false);
    const Result<Span> friendly = parse_span(span_friendly_text(t));
    ASSERT_TRUE(friendly.ok()) << span_friendly_text(t) << ": " << friendly.message();
    ASSERT_EQ(*friendly, t) << span_friendly_text(t);
    // Sub-second counts of 1000 or more are written folded, so the span read back has different
    // units but the same time-part length and the same text.
    const Result<Span> folded = parse_span(span_iso_text(t));  // other spans read back folded, equally long
    ASSERT_TRUE(folded.ok()) << span_iso_text(t);
    ASSERT_EQ(time_part_nanos(*folded), time_part_nanos(t));
    ASSERT_EQ(span_iso_text(*folded), span_iso_text(t));
  }
  for (int i = 0; i < kUnitCount; ++i) {
    // Each unit at plus and minus its limit must pass through both text forms.
    for (int64_t count : {kUnitLimits[i], -kUnitLimits[i]}) {
      const Span s = of(static_cast<Unit>(i), count);
      EXPECT_EQ(*parse_span(span_friendly_text(s)), s) << span_friendly_text(s);
      const Result<Span> back = parse_span(span_iso_text(s));
      ASSERT_TRUE(back.ok()) << span_iso_text(s);
      EXPECT_EQ(span_iso_text(*back), span_iso_text(s));
    }
  }
}

}  // namespace
}  // namespace quilm::datetime
