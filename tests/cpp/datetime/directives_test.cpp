// Formatting and parsing with directives: per-directive tables in both
// directions, flags and widths, the completeness rules, failures, offsets,
// and a round-trip property over generated values.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "datetime/directives/format.h"
#include "datetime/directives/parse.h"
#include "datetime/zone/offset_text.h"

namespace quilm::datetime {
namespace {

// Checks the directive formatter and parsers with tables of format strings and the text or message
// each should give, using a shared Thursday-afternoon value and a New York zone. Formatting goes
// through format_with on a FormatInput whose optional date, time and zone decide which directives
// are allowed, and whose type name appears in failures. render and message_of fold success and
// failure into one string, so expected text and expected errors share the same tables. Parsing is
// checked for dates, times, civil date-times and zoned parts, including which fields must be
// present and agree. Offset text is checked on its own, then random values are formatted and
// parsed back, and random bytes must always end in a value or a short UTF-8 message.
const DateTime kValue{{2026, 4, 2}, {14, 30, 5, 123'456'789}};
// The fields are kind, offset in seconds, an abbreviation printed by %Z, the identifier and Unix
// seconds. The offset is -4 hours, and 1775154605 is 2026-04-02 18:30:05 UTC, the same instant as
// kValue read at that offset. Even so, %s prints this field as stored (see before_epoch below).
const FormatZone kNewYork{FormatZone::Kind::kIana, -4 * 3600, "EDT", "America/New_York", 1775154605};

// Each helper fills only the parts its kind of value has and leaves the rest nullopt, so
// directives needing them fail. The last field is the type name quoted in those failures, as in
// "which a jdate does not have".
FormatInput date_value(Date d) { return {d, std::nullopt, std::nullopt, "jdate"}; }
FormatInput time_value(Time t) { return {std::nullopt, t, std::nullopt, "jtime"}; }
FormatInput datetime_value(DateTime v) { return {v.date, v.time, std::nullopt, "jdatetime"}; }
FormatInput zoned_value(DateTime v, FormatZone z) { return {v.date, v.time, z, "jzoned"}; }

// The text, or "error: " and the message.
std::string render(const FormatInput& value, std::string_view format) {
  // Folding the failure into the returned string means no table needs to check ok() before
  // comparing.
  auto r = format_with(format, value);
  return r ? *r : "error: " + r.message();
}

template <class T>
std::string message_of(const Result<T>& r) {
  // A success becomes a fixed text that no expected message equals, so a parse that should fail
  // but succeeds shows up as an ordinary mismatch.
  return r ? std::string("(no failure)") : r.message();
}

TEST(DirectiveFormat, EveryDirectiveOfADateTime) {
  struct Case { const char* format; const char* expected; } cases[] = {
      {"%%", "%"},          {"%Y", "2026"},        {"%y", "26"},          {"%C", "20"},
      {"%G", "2026"},       {"%g", "26"},          {"%m", "04"},          {"%B", "April"},
      {"%b", "Apr"},        {"%h", "Apr"},         {"%d", "02"},          {"%e", " 2"},
      {"%j", "092"},        {"%A", "Thursday"},    {"%a", "Thu"},         {"%u", "4"},
      {"%w", "4"},          {"%U", "13"},          {"%W", "13"},          {"%V", "14"},
      {"%q", "2"},          {"%H", "14"},          {"%k", "14"},          {"%I", "02"},
      {"%l", " 2"},         {"%M", "30"},          {"%S", "05"},          {"%f", "123456789"},
      {"%.f", ".123456789"}, {"%N", "123456789"},  {"%P", "pm"},          {"%p", "PM"},
      {"%D", "04/02/26"},   {"%F", "2026-04-02"},  {"%T", "14:30:05"},    {"%R", "14:30"},
      {"%c", "2026 M04 2, Thu 14:30:05"},          {"%x", "2026 M04 2"},  {"%X", "14:30:05"},
      {"%r", "2:30:05 PM"}, {"%n", "\n"},          {"%t", "\t"},
      {"%A %-d %B %Y", "Thursday 2 April 2026"},   {"no directives", "no directives"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(render(datetime_value(kValue), c.format), c.expected) << c.format;
}

// Each zone directive reads the FormatZone rather than the civil value. Offsets come from
// offset_seconds in compact, colon, colon-with-seconds and shortest styles, %Z comes from the
// abbreviation and %Q from the identifier.
TEST(DirectiveFormat, ZoneDirectives) {
  const FormatInput ny = zoned_value(kValue, kNewYork);
  struct Case { const char* format; const char* expected; } cases[] = {
      {"%s", "1775154605"}, {"%z", "-0400"}, {"%:z", "-04:00"}, {"%::z", "-04:00:00"}, {"%:::z", "-04"},
      {"%Z", "EDT"}, {"%Q", "America/New_York"}, {"%:Q", "America/New_York"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(ny, c.format), c.expected) << c.format;
  // The display constant goes through the same renderer, so any change to it shows here as a
  // change of text.
  EXPECT_EQ(render(ny, std::string(kZonedDisplayFormat)), "2026-04-02 14:30:05 EDT");

  // %Z and %Q for each kind of zone.
  struct ZoneCase { FormatZone zone; const char* z; const char* q; const char* colon_q; } zones[] = {
      {{FormatZone::Kind::kUtc, 0, "", "", 0}, "UTC", "UTC", "UTC"},
      {{FormatZone::Kind::kFixedOffset, 19800, "", "", 0}, "+05:30", "+0530", "+05:30"},
      {{FormatZone::Kind::kFixedOffset, -28800, "", "", 0}, "-08", "-0800", "-08:00"},
      {{FormatZone::Kind::kFixedOffset, 1800, "", "", 0}, "+00:30", "+0030", "+00:30"},
      {{FormatZone::Kind::kIana, -17762, "", "America/Detroit", 0}, "-04:56:02", "America/Detroit", "America/Detroit"},
      {{FormatZone::Kind::kUndetermined, 0, "", "", 0}, "+00", "Etc/Unknown", "Etc/Unknown"},
  };
  // The table shows the fallbacks. UTC prints its name for all three. A fixed offset prints the
  // shortest offset for %Z, the compact form for %Q and the colon form for %:Q. An IANA zone with
  // no abbreviation falls back to the shortest offset for %Z, seconds included (-17762 is
  // -04:56:02). An undetermined zone prints +00 and Etc/Unknown.
  for (const auto& c : zones) {
    const FormatInput v = zoned_value(kValue, c.zone);
    EXPECT_EQ(render(v, "%Z"), c.z);
    EXPECT_EQ(render(v, "%Q"), c.q);
    EXPECT_EQ(render(v, "%:Q"), c.colon_q);
  }
  // %s prints the stored unix_seconds regardless of the 2026 civil value, and a negative count
  // keeps its sign with no padding.
  const FormatZone before_epoch{FormatZone::Kind::kUtc, 0, "", "", -62135596800};
  EXPECT_EQ(render(zoned_value(kValue, before_epoch), "%s"), "-62135596800");
}

// Flags: - drops padding, _ pads with spaces, 0 pads with zeros, ^ uppercases and # swaps case, so
// April becomes aPRIL and pm and PM trade places. A width pads numbers with zeros and text with
// spaces unless a flag says otherwise, and - cancels a width (%-10B is just April). For %f and %N
// the number is a digit count, not a width.
TEST(DirectiveFormat, FlagsWidthsAndPrecisions) {
  const FormatInput v = zoned_value(kValue, kNewYork);
  struct Case { const char* format; const char* expected; } cases[] = {
      {"%-d", "2"},         {"%_d", " 2"},          {"%0e", "02"},          {"%-e", "2"},
      {"%-j", "92"},        {"%_j", " 92"},         {"%-I", "2"},           {"%_H", "14"},
      {"%5d", "00002"},     {"%_5d", "    2"},      {"%-5d", "2"},          {"%3e", "  2"},
      {"%^B", "APRIL"},     {"%#B", "aPRIL"},       {"%^a", "THU"},         {"%#p", "pm"},
      {"%#P", "PM"},        {"%^P", "PM"},          {"%#Z", "edt"},         {"%^Q", "AMERICA/NEW_YORK"},
      {"%10B", "     April"}, {"%-10B", "April"},   {"%010B", "00000April"}, {"%8Z", "     EDT"},
      {"%^c", "2026 M04 2, THU 14:30:05"},          {"%12R", "       14:30"}, {"%^10a", "       THU"},
      {"%3f", "123"},       {"%.3f", ".123"},       {"%3N", "123"},         {"%9N", "123456789"},
      {"%1f", "1"},         {"%^-_0#d", "02"},      {"%255d", nullptr},
  };
  for (const auto& c : cases) {
    // The %255d row has no literal expectation; its 255-byte text is built and checked just after
    // the loop.
    if (c.expected == nullptr) continue;
    EXPECT_EQ(render(v, c.format), c.expected) << c.format;
  }
  // 255 is the largest width accepted, here 254 pad characters and the single digit 2; %256d fails
  // in the next test.
  EXPECT_EQ(render(v, "%255d"), std::string(254, '0') + "2");
  EXPECT_EQ(render(v, "%_255d"), std::string(254, ' ') + "2");

  // Fractions: trailing zeros, zero fractions, truncation (never rounding).
  struct Fraction { int32_t nanos; const char* format; const char* expected; } fractions[] = {
      {0, "%f", "0"},          {0, "%.f", ""},           {0, "%N", "000000000"}, {0, "%.3f", ".000"},
      {0, "%3f", "000"},       {500'000'000, "%f", "5"}, {500'000'000, "%.f", ".5"}, {5, "%3f", "000"},
      {5, "%f", "000000005"},  {999'999'999, "%2N", "99"}, {120'000'000, "%.f", ".12"}, {1, "%.9f", ".000000001"},
  };
  // Truncation worked through: 999'999'999 with %2N gives 99, not a carried 100, and 5 ns with %3f
  // gives 000. Bare %f drops trailing zeros but keeps a single 0 for a zero fraction. %.f prints
  // nothing for zero, dot included, and %N with no precision keeps all nine digits.
  for (const auto& c : fractions) {
    EXPECT_EQ(render(time_value(Time{1, 2, 3, c.nanos}), c.format), c.expected) << c.format << " " << c.nanos;
  }
}

// Signed years: by default the digits are padded to four and the sign goes in front (-0044). An
// explicit width counts the sign (%6Y is -00044), and space padding goes before the sign. %C and
// %y split the year by floored division, so -44 is century -1 with remainder 56, and -1 is -01 and
// 99. %C%y therefore names the same year again, which the parsing tables read back.
TEST(DirectiveFormat, YearsOutsideFourPositiveDigits) {
  struct Case { Date date; const char* format; const char* expected; } cases[] = {
      {{-44, 3, 15}, "%Y", "-0044"},        {{-44, 3, 15}, "%6Y", "-00044"},   {{-44, 3, 15}, "%_Y", "  -44"},
      {{-44, 3, 15}, "%-Y", "-44"},         {{-44, 3, 15}, "%C", "-01"},       {{-44, 3, 15}, "%y", "56"},
      {{-44, 3, 15}, "%F", "-0044-03-15"},  {{-44, 3, 15}, "%G", "-0044"},     {{-9999, 1, 1}, "%Y", "-9999"},
      {{5, 1, 1}, "%Y %C %y", "0005 00 05"}, {{0, 6, 1}, "%Y", "0000"},        {{9999, 12, 31}, "%Y %G %V", "9999 9999 52"},
      {{-1, 12, 31}, "%C%y", "-0199"},      {{1000, 1, 1}, "%_C", "10"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(date_value(c.date), c.format), c.expected) << c.format;
}

// Each message names the first directive the value cannot serve, plus the FormatInput's type name.
// With "%Y %H" on a date, %Y succeeds and the error names %H. %s counts as a zone directive
// because it reads the zone's unix_seconds.
TEST(DirectiveFormat, MissingComponentsNameTheDirectiveAndTheType) {
  struct Case { FormatInput value; const char* format; const char* message; } cases[] = {
      {date_value({2026, 4, 2}), "%Y %H", "%H needs a time of day, which a jdate does not have"},
      {date_value({2026, 4, 2}), "%.f", "%.f needs a time of day, which a jdate does not have"},
      {date_value({2026, 4, 2}), "%c", "%c needs a time of day, which a jdate does not have"},
      {date_value({2026, 4, 2}), "%T", "%T needs a time of day, which a jdate does not have"},
      {time_value({1, 2, 3, 0}), "%H %a", "%a needs a date, which a jtime does not have"},
      {time_value({1, 2, 3, 0}), "%x", "%x needs a date, which a jtime does not have"},
      {datetime_value(kValue), "%z", "%z needs a time zone, which a jdatetime does not have"},
      {datetime_value(kValue), "%:::z", "%:::z needs a time zone, which a jdatetime does not have"},
      {datetime_value(kValue), "%Z", "%Z needs a time zone, which a jdatetime does not have"},
      {datetime_value(kValue), "%:Q", "%:Q needs a time zone, which a jdatetime does not have"},
      {date_value({2026, 4, 2}), "%s", "%s needs a time zone, which a jdate does not have"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(c.value, c.format), std::string("error: ") + c.message) << c.format;
}

// Errors quote the directive with its flags and give the byte offset of its % in the format. Bytes
// that are not valid UTF-8, and the zero byte, appear as \xHH in upper-case hex, while a valid
// two-byte é is quoted as is. Widths over 255 and precisions outside 1..9 fail even when the
// number overflows an integer, and %5.3f fails because %.f takes no width. A long format is cut:
// the directive keeps its first 20 and last 4 bytes, and the format its first 40.
TEST(DirectiveFormat, InvalidDirectivesWidthsAndPrecisions) {
  const FormatInput v = datetime_value(kValue);
  struct Case { std::string format; std::string message; } cases[] = {
      {"%K", "invalid directive '%K' at byte 0 of the format '%K'"},
      {"ab%Ecd", "invalid directive '%E' at byte 2 of the format 'ab%Ecd'"},
      {"abc%", "incomplete directive '%' at byte 3 of the format 'abc%'"},
      {"%-_", "incomplete directive '%-_' at byte 0 of the format '%-_'"},
      {"%:x", "invalid directive '%:x' at byte 0 of the format '%:x'"},
      {"%::::z", "invalid directive '%::::z' at byte 0 of the format '%::::z'"},
      {"%::Q", "invalid directive '%::Q' at byte 0 of the format '%::Q'"},
      {"%.3Y", "invalid directive '%.3Y' at byte 0 of the format '%.3Y'"},
      {"%.N", "invalid directive '%.N' at byte 0 of the format '%.N'"},
      {std::string("%\xff", 2), "invalid directive '%\\xFF' at byte 0 of the format '%\\xFF'"},
      {"%\xc3\xa9", "invalid directive '%\xc3\xa9' at byte 0 of the format '%\xc3\xa9'"},
      {std::string("%\0", 2), "invalid directive '%\\x00' at byte 0 of the format '%\\x00'"},
      {"%1000000000Y", "the width of %Y at byte 0 of the format '%1000000000Y' exceeds the maximum of 255"},
      {"%256d", "the width of %d at byte 0 of the format '%256d' exceeds the maximum of 255"},
      {"%.0f", "the precision of %.f at byte 0 of the format '%.0f' must be 1 to 9"},
      {"%0f", "the precision of %f at byte 0 of the format '%0f' must be 1 to 9"},
      {"%10N", "the precision of %N at byte 0 of the format '%10N' must be 1 to 9"},
      {"%99999999999999999999f", "the precision of %f at byte 0 of the format '%99999999999999999999f' must be 1 to 9"},
      {"%5.3f", "a width cannot be given to %.f at byte 0 of the format '%5.3f'"},
      {std::string("%").append(50, '0') + "K", "invalid directive '%" + std::string(19, '0') +
       "...000K' at byte 0 of the format '%" + std::string(39, '0') + "...'"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(v, c.format), "error: " + c.message) << c.format;

  // The result is bounded whatever the format.
  std::string wide;
  // 5000 copies of %255Y would give 5000 x 255 = 1,275,000 bytes, over the 1,048,576-byte cap, so
  // the whole call fails instead of returning part of the text.
  for (int i = 0; i < 5000; ++i) wide += "%255Y";
  EXPECT_EQ(render(v, wide), "error: the formatted text would exceed 1048576 bytes");
  // The cap counts literal text too: a format of plain bytes one longer than kMaxFormattedBytes
  // fails the same way.
  EXPECT_EQ(render(v, std::string(kMaxFormattedBytes + 1, 'x')), "error: the formatted text would exceed 1048576 bytes");
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "%F %T|";
  // Under the cap the output is exact: each "%F %T|" gives 10 + 1 + 8 + 1 = 20 bytes, 100,000 in
  // all.
  EXPECT_EQ(render(v, many).size(), 5000u * 20);
}

// Compact and colon forms round to whole minutes, with halves away from zero. So -17790 (4:56:30
// west) gives -0457, -17789 gives -0456 and -30 gives -0001, while -20 rounds to zero and prints
// +0000 with a plus sign. The seconds forms keep the exact value. Shortest drops seconds when they
// are zero, and minutes too when both are zero; the exact forms drop only zero seconds.
// kMaxOffsetSeconds is 25:59:59, which the minute forms round up to 26:00.
TEST(OffsetText, EveryStyle) {
  struct Case {
    int32_t seconds;
    const char *compact, *colon, *colon_seconds, *shortest, *compact_exact, *colon_exact;
  } cases[] = {
      {0, "+0000", "+00:00", "+00:00:00", "+00", "+0000", "+00:00"},
      {19800, "+0530", "+05:30", "+05:30:00", "+05:30", "+0530", "+05:30"},
      {-28800, "-0800", "-08:00", "-08:00:00", "-08", "-0800", "-08:00"},
      {1800, "+0030", "+00:30", "+00:30:00", "+00:30", "+0030", "+00:30"},
      {-1800, "-0030", "-00:30", "-00:30:00", "-00:30", "-0030", "-00:30"},
      {-17762, "-0456", "-04:56", "-04:56:02", "-04:56:02", "-045602", "-04:56:02"},
      {-17790, "-0457", "-04:57", "-04:56:30", "-04:56:30", "-045630", "-04:56:30"},
      {-17789, "-0456", "-04:56", "-04:56:29", "-04:56:29", "-045629", "-04:56:29"},
      {-20, "+0000", "+00:00", "-00:00:20", "-00:00:20", "-000020", "-00:00:20"},
      {-30, "-0001", "-00:01", "-00:00:30", "-00:00:30", "-000030", "-00:00:30"},
      {kMaxOffsetSeconds, "+2600", "+26:00", "+25:59:59", "+25:59:59", "+255959", "+25:59:59"},
      {-kMaxOffsetSeconds, "-2600", "-26:00", "-25:59:59", "-25:59:59", "-255959", "-25:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(offset_text(c.seconds, OffsetStyle::kCompact), c.compact) << c.seconds;
    EXPECT_EQ(offset_text(c.seconds, OffsetStyle::kColon), c.colon) << c.seconds;
    EXPECT_EQ(offset_text(c.seconds, OffsetStyle::kColonSeconds), c.colon_seconds) << c.seconds;
    EXPECT_EQ(offset_text(c.seconds, OffsetStyle::kShortest), c.shortest) << c.seconds;
    EXPECT_EQ(short_offset(c.seconds), c.shortest) << c.seconds;
    EXPECT_EQ(offset_text(c.seconds, OffsetStyle::kCompactExact), c.compact_exact) << c.seconds;
    EXPECT_EQ(offset_text(c.seconds, OffsetStyle::kColonExact), c.colon_exact) << c.seconds;
    // Every exact form reads back.
    for (auto style : {OffsetStyle::kColonSeconds, OffsetStyle::kShortest, OffsetStyle::kCompactExact,
                       OffsetStyle::kColonExact}) {
      const std::string text = offset_text(c.seconds, style);
      size_t consumed = 0;
      EXPECT_EQ(read_offset(text, consumed), c.seconds) << text;
      EXPECT_EQ(consumed, text.size()) << text;
    }
  }
  // Extreme int32 values do not overflow.
  EXPECT_EQ(offset_text(INT32_MIN, OffsetStyle::kColonSeconds), "-596523:14:08");
}

// read_offset consumes the longest valid prefix and leaves the rest. "+05:" and "+05:3" stop after
// the hours, and the "]" of "-08:00]" is left unread. Z or z reads as zero. Hours need a sign and
// two digits, minutes stay below 60, and 26 hours is over the limit. Each failure here returns
// nullopt with consumed still 0.
TEST(OffsetText, Reading) {
  struct Case { const char* text; std::optional<int32_t> seconds; size_t consumed; } cases[] = {
      {"Z", 0, 1},          {"z", 0, 1},            {"+05", 18000, 3},      {"+0530", 19800, 5},
      {"+05:30", 19800, 6}, {"+05:30:15", 19815, 9}, {"+053015", 19815, 7}, {"-08:00]", -28800, 6},
      {"+05:", 18000, 3},   {"+05:3", 18000, 3},    {"+25:59:59", 93599, 9}, {"+26", std::nullopt, 0},
      {"+05:60", std::nullopt, 0}, {"+5", std::nullopt, 0}, {"05:00", std::nullopt, 0}, {"", std::nullopt, 0},
      {"+", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    size_t consumed = 0;
    EXPECT_EQ(read_offset(c.text, consumed), c.seconds) << c.text;
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }
}

// Numeric fields accept fewer digits than their width (4/2/2026). Names match regardless of case,
// and %B, %b and %h each take the full or short name, as %a and %A do. %y pivots at 69: 68 is 2068
// and 69 is 1969. %C alone gives the first year of its century; with %y they combine by floored
// arithmetic, so -01 and 56 make -100 + 56 = -44. A width widens %Y, so %32Y reads all 32
// zero-padded digits.
TEST(DirectiveParse, Dates) {
  struct Case { const char* input; const char* format; Date expected; } cases[] = {
      {"04/02/2026", "%m/%d/%Y", {2026, 4, 2}},
      {"4/2/2026", "%m/%d/%Y", {2026, 4, 2}},
      {"04/02/2026", "%d/%m/%Y", {2026, 2, 4}},
      {"20260402", "%Y%m%d", {2026, 4, 2}},
      {"02 April 2026", "%d %B %Y", {2026, 4, 2}},
      {"02 apr 2026", "%d %b %Y", {2026, 4, 2}},
      {"02 APRIL 2026", "%d %h %Y", {2026, 4, 2}},
      {"02 sep 2026", "%d %B %Y", {2026, 9, 2}},
      {"Thursday 2 April 2026", "%A %-d %B %Y", {2026, 4, 2}},
      {"thu, 2026-04-02", "%a, %F", {2026, 4, 2}},
      {"THURSDAY 2026-04-02", "%a %F", {2026, 4, 2}},
      {" 2.4.2026", "%e.%m.%Y", {2026, 4, 2}},
      {"2026-092", "%Y-%j", {2026, 4, 2}},
      {"2024-366", "%Y-%j", {2024, 12, 31}},
      {"2026-W14-4", "%G-W%V-%u", {2026, 4, 2}},
      {"26-W14-4", "%g-W%V-%u", {2026, 4, 2}},
      {"2026-W53-5", "%G-W%V-%u", {2027, 1, 1}},
      {"2020-W01-1", "%G-W%V-%u", {2019, 12, 30}},
      {"2026 W14 Thu", "%G W%V %a", {2026, 4, 2}},
      {"2026 13 4", "%Y %U %u", {2026, 4, 2}},
      {"2026 13 4", "%Y %U %w", {2026, 4, 2}},
      {"2026 13 4", "%Y %W %u", {2026, 4, 2}},
      {"2026 00 4", "%Y %U %u", {2026, 1, 1}},
      {"2026 00 6", "%Y %W %w", {2026, 1, 3}},
      {"2026 01 0", "%Y %U %w", {2026, 1, 4}},
      {"2026 51 7", "%Y %W %u", {2026, 12, 27}},
      {"26-04-02", "%y-%m-%d", {2026, 4, 2}},
      {"68-01-01", "%y-%m-%d", {2068, 1, 1}},
      {"69-01-01", "%y-%m-%d", {1969, 1, 1}},
      {"19 69-01-01", "%C %y-%m-%d", {1969, 1, 1}},
      {"20-01-01", "%C-%m-%d", {2000, 1, 1}},
      {"-0156-03-15", "%C%y-%m-%d", {-44, 3, 15}},
      {"-0044-03-15", "%Y-%m-%d", {-44, 3, 15}},
      {"-44-03-15", "%Y-%m-%d", {-44, 3, 15}},
      {"+2026-04-02", "%Y-%m-%d", {2026, 4, 2}},
      {"-9999-01-01", "%F", {-9999, 1, 1}},
      {"04/02/26", "%D", {2026, 4, 2}},
      {"2026-04-02 14:30 -04:00 x", "%F %R %:z x", {2026, 4, 2}},
      {"2026-04-02T09:00", "%Y-%m-%dT%H:%M", {2026, 4, 2}},
      {"100%2026-04-02", "100%%%F", {2026, 4, 2}},
      {"2026\n04\t02", "%Y%n%m%t%d", {2026, 4, 2}},
      {"  2026/ 4/ 2", "%_6Y/%_m/%e", {2026, 4, 2}},
      {"002026-04-02", "%6Y-%m-%d", {2026, 4, 2}},
      {"00000000000000000000000000002026-04-02", "%32Y-%m-%d", {2026, 4, 2}},
      {"2026-04-02 Q2", "%F Q2", {2026, 4, 2}},
  };
  // Week cases traced: 1 January 2026 is a Thursday, so week 00 of %U covers 1 to 3 January and
  // week 01 starts on Sunday 4 January. Week 51 of %W starts on Monday 5 January + 350 days = 21
  // December, and its Sunday (%u 7) is 27 December. 2026 has an ISO week 53, whose Friday is 1
  // January 2027. ASSERT ends the case before *r is read from a failed result.
  for (const auto& c : cases) {
    const auto r = parse_date_with(c.input, c.format);
    ASSERT_TRUE(r.ok()) << c.input << " | " << c.format << ": " << r.message();
    EXPECT_EQ(*r, c.expected) << c.input << " | " << c.format;
  }
}

// A date needs one of four complete sets of fields. Extra fields are still parsed and then checked
// against the built date, so a wrong weekday, day of year, %y or ISO week is reported together
// with that date. A field given twice must repeat its value. Day ranges follow the month, so
// February 2026 allows 1..=28. %Y reads at most four digits after a sign unless a width is given,
// so "-10000" stops at byte 5 and %3Y stops inside "0099".
TEST(DirectiveParse, DateFailures) {
  struct Case { std::string input; std::string format; std::string message; } cases[] = {
      {"4/2", "%d/%m",
       "the format gives no complete date: expected year, month and day; ISO week-based year (%G), ISO week (%V) "
       "and weekday; year and day of year (%j); or year, week number (%U or %W) and weekday"},
      {"2026-x4-02", "%Y-%m-%d", "expected 1 to 2 digits for %m at byte 5 of '2026-x4-02'"},
      {"2026/04/02", "%Y-%m-%d", "expected '-' at byte 4 of '2026/04/02'"},
      {"2026/04/02", "%Y\xc3\xa9%m", "expected '\xc3\xa9' at byte 4 of '2026/04/02'"},
      {"2026\t04", "%Y%n%m", "expected '\\x0A' at byte 4 of '2026\\x0904'"},
      {"2026-04-02x", "%Y-%m-%d", "expected the end of the input at byte 10 of '2026-04-02x'"},
      {"2026-04-02", "%Y-%m-%d-", "expected '-' at byte 10 of '2026-04-02'"},
      {"2026-13-02", "%Y-%m-%d",
       "out of range: parameter 'month' is not in the required range of 1..=12 (got 13 for %m at byte 5 of "
       "'2026-13-02')"},
      {"2026-02-30", "%Y-%m-%d", "out of range: parameter 'day' is not in the required range of 1..=28"},
      {"2026-366", "%Y-%j", "out of range: parameter 'day of year' is not in the required range of 1..=365"},
      {"2025-W53-1", "%G-W%V-%u", "out of range: parameter 'ISO week' is not in the required range of 1..=52"},
      {"-10000-01-01", "%Y-%m-%d", "expected '-' at byte 5 of '-10000-01-01'"},
      {"Friday 2 April 2026", "%A %-d %B %Y", "the weekday Friday (%A) does not agree with the date 2026-04-02"},
      {"2026-04-02 5", "%F %w", "the weekday Friday (%w) does not agree with the date 2026-04-02"},
      {"2026-04-02 100", "%F %j", "the day of year 100 (%j) does not agree with the date 2026-04-02"},
      {"2026-04-02 25", "%F %y", "the two-digit year 25 (%y) does not agree with the date 2026-04-02"},
      {"2026-04-02 W15", "%F W%V", "the ISO week 15 (%V) does not agree with the date 2026-04-02"},
      {"2026 00 0", "%Y %U %w", "week 0 (%U) of 2026 has no Sunday"},
      {"2026 53 7", "%Y %W %u", "week 53 (%W) of 2026 has no Sunday"},
      {"2026-04-02 03", "%F %d", "conflicting values for the day: 2 and 3 (%d at byte 11 of '2026-04-02 03')"},
      {"2026-04-02 Thu Fri", "%F %a %a",
       "conflicting values for the weekday: 4 and 5 (%a at byte 15 of '2026-04-02 Thu Fri')"},
      {"2026 Apx", "%Y %b", "expected a month name for %b at byte 5 of '2026 Apx'"},
      {"2026-04-02 Thx", "%F %a", "expected a weekday name for %a at byte 11 of '2026-04-02 Thx'"},
      {"2026-Q2", "%Y-Q%q", "%q is for formatting only and cannot be used to parse"},
      {"x", "%x", "%x is for formatting only and cannot be used to parse"},
      {"EDT", "%Z", "%Z is for formatting only and cannot be used to parse"},
      {"2026", "%Y%", "incomplete directive '%' at byte 2 of the format '%Y%'"},
      {"2026", "%Y%K", "invalid directive '%K' at byte 2 of the format '%Y%K'"},
      {"2026-4", "%Y-%u%", "incomplete directive '%' at byte 5 of the format '%Y-%u%'"},
      {"x", "%u", "expected 1 digit for %u at byte 0 of 'x'"},
      {"", "%Y", "expected 1 to 4 digits for %Y at byte 0 of ''"},
      {"0099-01-01", "%3Y-%m-%d", "expected '-' at byte 3 of '0099-01-01'"},
      {"99999999999999999999999999999-01-01", "%40Y-%m-%d",
       "out of range: parameter 'year' is not in the required range of -9999..=9999 (got 999999999999999999999999 "
       "for %Y at byte 0 of '99999999999999999999999999999-01-01')"},
      // Long inputs are quoted as a window of 40 bytes around the failure.
      {std::string(100, '7') + "x", "%Y",
       "expected the end of the input at byte 4 of '" + std::string(40, '7') + "...'"},
      {std::string(200, 'a') + "\xff" + std::string(200, 'a'), "%Y",
       "expected 1 to 4 digits for %Y at byte 0 of '" + std::string(40, 'a') + "...'"},
      {std::string(200, 'a') + "\xff\x01" + std::string(200, 'a'), std::string(200, 'a') + "%Y",
       "expected 1 to 4 digits for %Y at byte 200 of '..." + std::string(20, 'a') + "\\xFF\\x01" +
           std::string(18, 'a') + "...'"},
  };
  // When the failure is far into a long input, the window starts 20 bytes before it. So the
  // failure at byte 200 shows 20 bytes, the two escaped bytes and 18 more, with "..." on each cut
  // side.
  for (const auto& c : cases) {
    EXPECT_EQ(message_of(parse_date_with(c.input, c.format)), c.message) << c.input << " | " << c.format;
  }
}

TEST(DirectiveParse, Times) {
  struct Case { const char* input; const char* format; Time expected; } cases[] = {
      {"14:30", "%H:%M", {14, 30, 0, 0}},
      {"9:05", "%H:%M", {9, 5, 0, 0}},
      {" 9:05", "%k:%M", {9, 5, 0, 0}},
      {"14", "%H", {14, 0, 0, 0}},
      {"2:30 pm", "%I:%M %p", {14, 30, 0, 0}},
      {"2:30 PM", "%l:%M %P", {14, 30, 0, 0}},
      {" 2:30:00 Am", "%l:%M:%S %p", {2, 30, 0, 0}},
      {"12:05 AM", "%I:%M %p", {0, 5, 0, 0}},
      {"12:05 pm", "%I:%M %p", {12, 5, 0, 0}},
      {"12:05", "%I:%M", {0, 5, 0, 0}},
      {"14 2 PM", "%H %I %p", {14, 0, 0, 0}},
      {"14:30:05.5", "%H:%M:%S%.f", {14, 30, 5, 500'000'000}},
      {"14:30:05", "%H:%M:%S%.f", {14, 30, 5, 0}},
      {"14:30:05.123", "%T.%3f", {14, 30, 5, 123'000'000}},
      {"14:30:05.12", "%T.%3f", {14, 30, 5, 120'000'000}},
      {"14:30:05.000000001", "%T.%f", {14, 30, 5, 1}},
      {"14:30:05.123456789", "%T.%N", {14, 30, 5, 123'456'789}},
      {"14:30:05.1234", "%T%.4f", {14, 30, 5, 123'400'000}},
      {"2:30:05 PM", "%-I:%M:%S %p", {14, 30, 5, 0}},
      {"", "", {0, 0, 0, 0}},
      {"2026-04-02", "%Y-%m-%d", {0, 0, 0, 0}},
      {"2026-02-30 10:00", "%Y-%m-%d %H:%M", {10, 0, 0, 0}},
      {"23:59:59.999999999", "%T.%N", {23, 59, 59, 999'999'999}},
  };
  for (const auto& c : cases) {
    const auto r = parse_time_with(c.input, c.format);
    ASSERT_TRUE(r.ok()) << c.input << " | " << c.format << ": " << r.message();
    EXPECT_EQ(*r, c.expected) << c.input << " | " << c.format;
  }
}

// Each clock field needs the next larger one: minute needs hour, second needs minute, fraction
// needs second, and %p needs an hour it must agree with. %f reads at most nine digits, so the
// tenth digit of ".1234567891" is left over and reported as unexpected input at byte 18. A dot
// followed by no digits fails %.f, since the fraction is skipped only when the dot is absent.
TEST(DirectiveParse, TimeFailures) {
  struct Case { const char* input; const char* format; const char* message; } cases[] = {
      {"30", "%M", "the minute (%M) needs an hour"},
      {"14:05", "%H:%S", "the second (%S) needs a minute"},
      {"14:05.5", "%H:%M.%f", "the fraction of the second (%f) needs a second"},
      {"pm", "%p", "%p needs an hour"},
      {"14 AM", "%H %p", "the am/pm AM (%p) does not agree with the hour 14"},
      {"14 3", "%H %I", "the 12-hour clock hour 3 (%I) does not agree with the hour 14"},
      {"24:00", "%H:%M",
       "out of range: parameter 'hour' is not in the required range of 0..=23 (got 24 for %H at byte 0 of "
       "'24:00')"},
      {"13:00 pm", "%I:%M %p",
       "out of range: parameter '12-hour clock hour' is not in the required range of 1..=12 (got 13 for %I at "
       "byte 0 of '13:00 pm')"},
      {"10:00:60", "%T",
       "out of range: parameter 'second' is not in the required range of 0..=59 (got 60 for %S at byte 6 of "
       "'10:00:60')"},
      {"14:30x", "%H:%M", "expected the end of the input at byte 5 of '14:30x'"},
      {"14-30", "%H:%M", "expected ':' at byte 2 of '14-30'"},
      {"x", "%H", "expected 1 to 2 digits for %H at byte 0 of 'x'"},
      {"10:00:00.", "%T%.f", "expected 1 to 9 digits for %.f at byte 9 of '10:00:00.'"},
      {"10:00:00.x", "%T.%3N", "expected 1 to 3 digits for %N at byte 9 of '10:00:00.x'"},
      {"10:00:00.1234567891", "%T.%f", "expected the end of the input at byte 18 of '10:00:00.1234567891'"},
      {"10:00 xm", "%R %p", "expected am or pm for %p at byte 6 of '10:00 xm'"},
      {"10:00", "%c", "%c is for formatting only and cannot be used to parse"},
      {"10:00:00 AM", "%r", "%r is for formatting only and cannot be used to parse"},
      {"10:00:00", "%X", "%X is for formatting only and cannot be used to parse"},
      {"10:00 ", "%R %", "incomplete directive '%' at byte 3 of the format '%R %'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(message_of(parse_time_with(c.input, c.format)), c.message) << c.input << " | " << c.format;
  }
}

// parse_datetime_with needs a complete date but not a time, so a date-only format gives midnight.
// A time-only format fails with the date completeness message, compared by its first 36
// characters. Offset and clock fields are still parsed and must be well formed, and their
// dependency rules still apply.
TEST(DirectiveParse, DateTimes) {
  auto r = parse_datetime_with("2026-04-02", "%Y-%m-%d");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(*r, (DateTime{{2026, 4, 2}, {0, 0, 0, 0}}));
  r = parse_datetime_with("Thu, 02 Apr 2026 02:30:05.25 PM", "%a, %d %b %Y %I:%M:%S%.f %p");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(*r, (DateTime{{2026, 4, 2}, {14, 30, 5, 250'000'000}}));
  EXPECT_EQ(message_of(parse_datetime_with("14:30", "%H:%M")).substr(0, 36), "the format gives no complete date: e");
  EXPECT_EQ(message_of(parse_datetime_with("2026-04-02 :30", "%F %:z")),
            "expected a UTC offset such as +05:30 for %:z at byte 11 of '2026-04-02 :30'");
  EXPECT_EQ(message_of(parse_datetime_with("2026-04-02 30", "%F %M")), "the minute (%M) needs an hour");
}

// Each part of the result is optional and present only when the format read it: civil, identifier,
// offset_seconds and unix_seconds.
TEST(DirectiveParse, ZonedParts) {
  auto r = parse_zoned_with("2026-04-02 14:30:00 America/New_York", "%F %T %Q");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r->civil, (DateTime{{2026, 4, 2}, {14, 30, 0, 0}}));
  EXPECT_EQ(r->identifier, "America/New_York");
  EXPECT_FALSE(r->offset_seconds);
  EXPECT_FALSE(r->unix_seconds);

  r = parse_zoned_with("2026-04-02T14:30:00-04:00", "%FT%T%:z");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r->offset_seconds, -14400);
  EXPECT_FALSE(r->identifier);

  r = parse_zoned_with("2026-04-02 14:30 +05:30 Asia/Kolkata", "%F %R %:z %Q");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r->offset_seconds, 19800);
  EXPECT_EQ(r->identifier, "Asia/Kolkata");

  // %s stands in for the civil fields: with %s and no date directives the civil part is simply
  // absent. Compare "%R %Q" among the failures below, which is rejected for lacking a date.
  r = parse_zoned_with("1775154605 UTC", "%s %Q");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_FALSE(r->civil);
  EXPECT_EQ(r->unix_seconds, 1775154605);
  EXPECT_EQ(r->identifier, "UTC");

  r = parse_zoned_with("-62135596800 +0000", "%s %z");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r->unix_seconds, -62135596800);
  EXPECT_EQ(r->offset_seconds, 0);

  // %Q reads an offset when one is there, an identifier token otherwise.
  struct Token { const char* input; std::optional<std::string_view> id; std::optional<int32_t> offset; } tokens[] = {
      {"2026-04-02 +0530", std::nullopt, 19800},     {"2026-04-02 -08:00", std::nullopt, -28800},
      {"2026-04-02 Etc/GMT+5", "Etc/GMT+5", std::nullopt},
      {"2026-04-02 America/Port-au-Prince", "America/Port-au-Prince", std::nullopt},
      {"2026-04-02 Z", "Z", std::nullopt},        {"2026-04-02 utc", "utc", std::nullopt},
  };
  // %Q takes text starting with a sign as an offset. "Z", "utc" and Etc/GMT+5 stay identifiers,
  // unlike read_offset, which reads Z as zero.
  for (const auto& t : tokens) {
    r = parse_zoned_with(t.input, "%F %Q");
    ASSERT_TRUE(r.ok()) << t.input << ": " << r.message();
    EXPECT_EQ(r->identifier, t.id) << t.input;
    EXPECT_EQ(r->offset_seconds, t.offset) << t.input;
    EXPECT_EQ(r->civil, (DateTime{{2026, 4, 2}, {}})) << t.input;
  }

  // Two offset directives must agree, an offset read by %Q counts as one of them, and two
  // different %Q identifiers conflict. %s stops after twelve digits here, so the thirteenth digit
  // meets the literal space of the format.
  struct Failure { const char* input; const char* format; const char* message; } failures[] = {
      {"2026-04-02 14:30", "%F %R", "the format gives no time zone: expected %Q, %:Q or an offset (%z, %:z, %::z, %:::z)"},
      {"2026-04-02 -04:00 +05:30", "%F %:z %:::z",
       "conflicting values for the offset: -14400 and 19800 (%:::z at byte 18 of '2026-04-02 -04:00 +05:30')"},
      {"2026-04-02 -04:00 +05:30", "%F %:z %Q",
       "conflicting values for the offset: -14400 and 19800 (%Q at byte 18 of '2026-04-02 -04:00 +05:30')"},
      {"2026-04-02 UTC Europe/Paris", "%F %Q %Q",
       "conflicting values for the time zone (%Q at byte 15 of '2026-04-02 UTC Europe/Paris')"},
      {"2026-04-02 5", "%F %Q", "expected a time zone identifier or offset for %Q at byte 11 of '2026-04-02 5'"},
      {"2026-04-02 +5", "%F %Q", "expected a UTC offset such as +05:30 for %Q at byte 11 of '2026-04-02 +5'"},
      {"14:30 UTC", "%R %Q", "the format gives no complete date: expected year, month and day; ISO week-based "
                             "year (%G), ISO week (%V) and weekday; year and day of year (%j); or year, week "
                             "number (%U or %W) and weekday"},
      {"EDT", "%Z", "%Z is for formatting only and cannot be used to parse"},
      {"1234567890123 UTC", "%s %Q", "expected ' ' at byte 12 of '1234567890123 UTC'"},
  };
  for (const auto& f : failures) {
    EXPECT_EQ(message_of(parse_zoned_with(f.input, f.format)), f.message) << f.input << " | " << f.format;
  }
}

// A random value in years lo..hi with a random time.
DateTime random_value(std::mt19937_64& rng, int lo, int hi) {
  // The range runs from 1 January of lo to 31 December of hi inclusive. It is drawn over day
  // numbers, so every day is equally likely.
  const int64_t first = days_from_civil(lo, 1, 1), last = days_from_civil(hi, 12, 31);
  const int64_t days = std::uniform_int_distribution<int64_t>(first, last)(rng);
  const int64_t nanos = std::uniform_int_distribution<int64_t>(0, kNanosPerDay - 1)(rng);
  Time t = time_from_nanos_of_day(nanos);
  // Mix in whole seconds and short fractions, where trailing-zero handling matters.
  switch (rng() % 4) {
    // Remainders 0 and 1 give a whole second or whole milliseconds, each a quarter of the time; 2
    // and 3 keep the full nanoseconds.
    case 0: t.nanosecond = 0; break;
    case 1: t.nanosecond -= t.nanosecond % 1'000'000; break;
    default: break;
  }
  return DateTime{civil_from_days(days), t};
}

// Formats `value` with `format`, parses the text back with the same format
// and expects the value.
template <class T, class Parse>
void expect_round_trip(const char* format, const FormatInput& input, const T& value, Parse parse) {
  // An ASSERT in this void helper returns only from the helper, so the calling loop checks
  // HasFatalFailure to stop.
  const auto text = format_with(format, input);
  ASSERT_TRUE(text.ok()) << text.message();
  const auto back = parse(*text, format);
  ASSERT_TRUE(back.ok()) << *text << " | " << format << ": " << back.message();
  ASSERT_EQ(*back, value) << *text << " | " << format;
}

TEST(DirectiveRoundTrip, FormatThenParseGivesTheValueBack) {
  // Each format carries every field its kind of value has. %C reads two
  // digits, so years -9999..=-9901 (century -100) are left to the formats
  // without it; the ISO week formats stay inside years whose ISO week-based
  // years have four digits.
  const char* date_formats[] = {
      "%-m/%-d/%Y %^a %#B %_j %-U %-W %y",
      "%6Y %_m %_d %10A",
      "%_Y-%3m-%5d",
  };
  const char* inner_date_formats[] = {
      "%Y|%m|%d|%e|%j|%a|%A|%b|%B|%h|%u|%w|%U|%W|%C|%y|%D|%F",
      "%C%y%m%d",
      "%G-W%V-%u %g %Y-%m-%d",
      "%G%V%u",
  };
  const char* time_formats[] = {
      "%H|%k|%I|%l|%M|%S|%f|%.f|%N|%p|%P|%T|%R|%12T|%4p|%3%",
      "%-I:%M:%S%.f %P",
      "%l:%M:%S.%N %p",
      "%H%M%S%f",
  };
  // The fixed seed draws the same values on every run, so a failing text can be reproduced.
  std::mt19937_64 rng(20260402);
  for (int i = 0; i < 5000; ++i) {
    const DateTime v = random_value(rng, kMinYear, kMaxYear);
    for (const char* f : date_formats) expect_round_trip(f, date_value(v.date), v.date, parse_date_with);
    // This draw is separate from v, so the formats that need an inner range see a different date
    // from the other formats in each round.
    const Date inner = random_value(rng, kMinYear + 99, kMaxYear - 1).date;
    for (const char* f : inner_date_formats) expect_round_trip(f, date_value(inner), inner, parse_date_with);
    // The time formats read widths back too: %12T pads the time, and %4p and %3% pad text. The
    // 12-hour formats rely on %p or %P for the half of the day.
    for (const char* f : time_formats) expect_round_trip(f, time_value(v.time), v.time, parse_time_with);
    expect_round_trip("%a %F %T%.f", datetime_value(v), v, parse_datetime_with);
    // Stops after the first round with a fatal failure instead of repeating it up to 5000 times.
    if (HasFatalFailure()) return;
  }
}

TEST(DirectiveRoundTrip, ZonedPartsComeBack) {
  std::mt19937_64 rng(7);
  const char* identifiers[] = {"", "America/New_York", "Etc/GMT+5", "UTC"};
  // Offsets are whole minutes within ±1559 minutes (25:59), inside kMaxOffsetSeconds. So every
  // offset directive in the format prints the same value and none conflicts when parsed back.
  for (int i = 0; i < 5000; ++i) {
    const DateTime v = random_value(rng, kMinYear, kMaxYear);
    FormatZone zone;
    zone.kind = FormatZone::Kind::kFixedOffset;
    // Whole minutes for %z and %:z, which round to minutes.
    zone.offset_seconds = static_cast<int32_t>(std::uniform_int_distribution<int>(-1559, 1559)(rng) * 60);
    zone.identifier = identifiers[rng() % 4];
    // An empty identifier keeps the fixed-offset kind, whose %Q prints an offset, so the parse
    // returns no identifier. Otherwise the kind becomes kIana and %Q prints the name.
    if (!zone.identifier.empty()) zone.kind = FormatZone::Kind::kIana;
    // %s prints this field as stored, independent of the civil value, so it is drawn on its own
    // and must come back unchanged.
    zone.unix_seconds = std::uniform_int_distribution<int64_t>(-377705116800, 253402300799)(rng);
    const char* format = "%F %T%.f %z %:z %::z %:::z %Q %:Q %s";
    const auto text = format_with(format, zoned_value(v, zone));
    ASSERT_TRUE(text.ok()) << text.message();
    const auto back = parse_zoned_with(*text, format);
    ASSERT_TRUE(back.ok()) << *text << ": " << back.message();
    EXPECT_EQ(back->civil, v);
    EXPECT_EQ(back->offset_seconds, zone.offset_seconds) << *text;
    EXPECT_EQ(back->unix_seconds, zone.unix_seconds);
    if (zone.identifier.empty()) {
      EXPECT_FALSE(back->identifier) << *text;
    } else {
      EXPECT_EQ(back->identifier, zone.identifier);
    }
  }
  // Offsets with seconds come back through the exact forms.
  const FormatZone lmt{FormatZone::Kind::kFixedOffset, -17762, "", "", 0};
  // %::z, %:::z and %:Q keep the seconds of -17762, while %z and %:z would round it to whole
  // minutes. Only the exact ones are used, and all three texts match.
  const auto text = format_with("%F %::z %:::z %:Q", zoned_value(kValue, lmt));
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "2026-04-02 -04:56:02 -04:56:02 -04:56:02");
  EXPECT_EQ(parse_zoned_with(*text, "%F %::z %:::z %:Q")->offset_seconds, -17762);
}

// Checks byte structure: the lead byte's high bits give the sequence length (0xxxxxxx is 1,
// 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4). Any other lead byte fails, each following byte
// must be 10xxxxxx, and a sequence cut off by the end fails.
bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// Random formats and inputs built from the bytes directives are made of:
// every call gives a value or a short, valid UTF-8 message.
TEST(DirectiveRobustness, RandomBytesGiveAValueOrAShortMessage) {
  // The four "%" characters make directives common, and the last bytes add 0xFF and a two-byte é.
  const std::string alphabet = "%%%%-_0^#:.123456789YyCGgmBbhdejAauwUWVqHkIlMSfNPpDFTRcxXrszZQnt/ -+\xff\xc3\xa9";
  std::mt19937_64 rng(12);
  const FormatInput z = zoned_value(kValue, kNewYork);
  for (int i = 0; i < 20000; ++i) {
    std::string format, input;
    const size_t flen = rng() % 24, ilen = rng() % 24;
    // Seven characters in eight come from the alphabet; the eighth is any byte.
    for (size_t k = 0; k < flen; ++k) format.push_back(rng() % 8 ? alphabet[rng() % alphabet.size()] : char(rng()));
    // Half the input bytes come from a 23-character set of digits, signs, separators and the
    // letters of am, pm, T and Z.
    for (size_t k = 0; k < ilen; ++k) input.push_back(rng() % 2 ? "0123456789 -:+/APMapmTZ"[rng() % 23] : char(rng()));
    const auto formatted = format_with(format, z);
    // A failed format must give a message under 400 bytes and valid UTF-8, which exercises the
    // escaping of raw bytes.
    if (!formatted) {
      ASSERT_LT(formatted.message().size(), 400u);
      ASSERT_TRUE(valid_utf8(formatted.message())) << formatted.message();
    } else {
      // Whatever formats also parses back when it names fields unambiguously;
      // here only the absence of faults is required.
      (void)parse_zoned_with(*formatted, format);
    }
    // All three parsers run on the same random input and format, whether or not the format is
    // valid.
    for (const auto& m : {message_of(parse_date_with(input, format)), message_of(parse_time_with(input, format)),
                          message_of(parse_zoned_with(input, format))}) {
      ASSERT_LT(m.size(), 400u);
      ASSERT_TRUE(valid_utf8(m)) << m;
    }
  }
  // Large inputs and formats stay linear and their messages short.
  const std::string long_input(1 << 20, '9');
  // A 1,048,576-digit input fails %Y at byte 4, and the quoted window keeps the message under 200
  // bytes.
  EXPECT_LT(message_of(parse_date_with(long_input, "%Y")).size(), 200u);
  std::string many;
  // 20000 %Y directives make a 40,000-byte format. Parsing fails with a short message, while
  // formatting gives 80,000 bytes, under the cap, and succeeds.
  for (int i = 0; i < 20000; ++i) many += "%Y";
  EXPECT_LT(message_of(parse_date_with(long_input, many)).size(), 300u);
  EXPECT_TRUE(format_with(many, z).ok());
}

}  // namespace
}  // namespace quilm::datetime
