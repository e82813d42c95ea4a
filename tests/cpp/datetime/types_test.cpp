// The six cell types through the hooks, asked the way the engine asks them:
// every type in registration order, the first answer wins. Values are written
// as cell texts (claimed by the types' literals) or as tag:data pairs for
// values no literal makes (time zones, unreadable data).
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/eval/registry.h"
#include "datetime/register_datetime.h"
#include "datetime/types/temporal_type.h"

namespace quilm::datetime {
namespace {

// Holds one TemporalType per kind, in the order of the TemporalKind values. The helpers below try
// the types in this order and take the first answer.
struct Types {
  std::vector<std::shared_ptr<TemporalType>> all;
  Types() {
    for (int k = 0; k < kTemporalKindCount; ++k) all.push_back(std::make_shared<TemporalType>(static_cast<TemporalKind>(k)));
  }
  // kind_of_tag's optional is dereferenced without a check, so the tag must be one of the six. The
  // kind value indexes all directly.
  const TemporalType& of(std::string_view tag) const { return *all[static_cast<size_t>(*kind_of_tag(tag))]; }
};
// Built once on first use and shared by every test in the file.
const Types& types() {
  static const Types t;
  return t;
}

// "jdate:2026-04-02" for a claimed text, "text" when no type claims it.
std::string classify(std::string_view raw) {
  // The first type whose parse_literal claims the text decides the result. The data part is that
  // type's normalized text, so "12:30" shows as "jtime:12:30:00".
  for (const auto& t : types().all)
    if (auto v = t->parse_literal(raw)) return v->type_tag + ":" + v->data;
  return "text";
}

// A cell text, or "tag:data" (a tag of the six, then any data), or a number
// written "#2.5", or "TRUE"/"FALSE".
Value V(std::string_view s) {
  // Booleans and "#" numbers are checked before tag:data. The tag form applies only when the text
  // before the first colon is one of the six tags, so "12:30" falls through to the literals.
  // "jdate:2026-02-30" becomes a custom value whose data no literal would accept.
  if (s == "TRUE" || s == "FALSE") return Value::boolean(s == "TRUE");
  // std::stod reads the rest, so "#2.5" gives 2.5 and "#-1e300" gives -1e300.
  if (s.starts_with("#")) return Value::number(std::stod(std::string(s.substr(1))));
  if (const size_t colon = s.find(':'); colon != std::string_view::npos && kind_of_tag(s.substr(0, colon)))
    return Value::custom(std::string(s.substr(0, colon)), std::string(s.substr(colon + 1)));
  for (const auto& t : types().all)
    if (auto v = t->parse_literal(s)) return Value::custom(*v);
  // Text no type claims stays a plain string value, such as "abc" or " 3".
  return Value::string(std::string(s));
}

std::string shown(const Value& v) {
  // A custom value is shown as tag:data, so a case checks both the result type and its data text.
  if (v.is_custom()) return v.as_custom().type_tag + ":" + v.as_custom().data;
  return display_text(v);
}

// Each type's binary_op is asked in order. A value or a HookError ends the search. Any other
// answer passes to the next type, and when all six pass the result is "declined", leaving the pair
// to the engine.
std::string binary(BinaryOp op, std::string_view l, std::string_view r) {
  const Value a = V(l), b = V(r);
  for (const auto& t : types().all) {
    BinaryOpAnswer ans = t->binary_op(op, a, b);
    if (auto* v = std::get_if<Value>(&ans)) return shown(*v);
    if (auto* e = std::get_if<HookError>(&ans)) return e->message;
  }
  return "declined";
}

// Works like binary, with a bool answer shown as TRUE or FALSE.
std::string compare(CompareOp op, std::string_view l, std::string_view r) {
  const Value a = V(l), b = V(r);
  for (const auto& t : types().all) {
    CompareAnswer ans = t->compare(op, a, b);
    if (auto* v = std::get_if<bool>(&ans)) return *v ? "TRUE" : "FALSE";
    if (auto* e = std::get_if<HookError>(&ans)) return e->message;
  }
  return "declined";
}

struct BinaryCase {
  BinaryOp op;
  const char* l;
  const char* r;
  std::string expected;
};
void check_all(std::span<const BinaryCase> cases) {
  // A failure names the operands joined by the operator's text.
  for (const BinaryCase& c : cases) EXPECT_EQ(binary(c.op, c.l, c.r), c.expected) << c.l << op_text(c.op) << c.r;
}

// The message for a year outside -9999..=9999. It is shared by every case whose operand or result
// leaves the range.
const std::string kYear = "#VALUE! out of range: parameter 'year' is not in the required range of -9999..=9999";

// Unreal dates, surrounding spaces and a bare "Z" stay text. A zoned offset must agree with the
// zone, so -05:00 on an April date in New York stays text, while a "Z" instant with a zone is
// turned into local time. A +00:00 fixed offset is named UTC, and Etc/Unknown keeps "Z" while
// Mars/Base is refused. Spans normalize: "P0D" becomes PT0S and "1d 2h ago" becomes -P1DT2H.
TEST(TemporalTypes, LiteralsInRegistrationOrder) {
  struct Case {
    const char* raw;
    const char* expected;
  } cases[] = {
      {"2026-04-02", "jdate:2026-04-02"},
      {"2026-4-2", "text"},
      {" 2026-04-02", "text"},
      {"2026-04-02 ", "text"},
      {"2026-02-29", "text"},
      {"2024-02-29", "jdate:2024-02-29"},
      {"0000-01-01", "jdate:0000-01-01"},
      {"12:30", "jtime:12:30:00"},
      {"9:30", "text"},
      {"12:30:00,5", "text"},
      {"23:59:59.999999999", "jtime:23:59:59.999999999"},
      {"24:00", "text"},
      {"12:30:00.1234567890", "text"},
      {"2026-04-02T14:30", "jdatetime:2026-04-02T14:30:00"},
      {"2026-04-02 14:30", "text"},
      {"2026-04-02T14:30:00+02:00", "jdatetime:2026-04-02T14:30:00"},
      {"2026-04-02T14:30:00Z", "text"},
      {"2026-04-02T14:30:00.500", "jdatetime:2026-04-02T14:30:00.5"},
      {"2026-04-02T14:30:00-04:00[America/New_York]", "jzoned:2026-04-02T14:30:00-04:00[America/New_York]"},
      {"2026-04-02T14:30:00-05:00[America/New_York]", "text"},
      {"2026-04-02T14:30[america/new_york]", "jzoned:2026-04-02T14:30:00-04:00[America/New_York]"},
      {"2026-04-02T18:30:00Z[America/New_York]", "jzoned:2026-04-02T14:30:00-04:00[America/New_York]"},
      {"2026-04-02T09:00:00+00:00[+00:00]", "jzoned:2026-04-02T09:00:00+00:00[UTC]"},
      {"2026-04-02T09:00:00+05:30[+05:30]", "jzoned:2026-04-02T09:00:00+05:30[+05:30]"},
      {"2026-04-02T18:30:00Z[Etc/Unknown]", "jzoned:2026-04-02T18:30:00Z[Etc/Unknown]"},
      {"2026-04-02T14:30:00[Mars/Base]", "text"},
      {"5d", "jspan:P5D"},
      {"3 hours", "jspan:PT3H"},
      {"42", "text"},
      {"2nd", "text"},
      {"-P1D", "jspan:-P1D"},
      {"P0D", "jspan:PT0S"},
      {"p1y2m3dt4h5m6s", "jspan:P1Y2M3DT4H5M6S"},
      {"1d 2h ago", "jspan:-P1DT2H"},
      {"1s 500ms", "jspan:PT1.5S"},
      {"P19999Y", "text"},
      {"PT1.1234567891S", "text"},
      {"+", "text"},
      {"UTC", "text"},
      {"America/New_York", "text"},
      {"", "text"},
  };
  for (const Case& c : cases) EXPECT_EQ(classify(c.raw), c.expected) << c.raw;
}

// Month steps clamp to the month's end: 03-31 + P1M gives 04-30, and 2024-02-29 + P1Y gives
// 2025-02-28. On a date, clock units count whole days only, so PT47H moves one day and PT23H none.
// "2026-01-31T23:00" + P1MT2H applies the month first (02-28T23:00) and then the two hours
// (03-01T01:00). The span may stand on either side of Add, but only after a point in Sub.
TEST(TemporalTypes, PointPlusOrMinusSpan) {
  using enum BinaryOp;
  const BinaryCase cases[] = {
      {Add, "2026-04-02", "P1D", "jdate:2026-04-03"},
      {Add, "P1D", "2026-04-02", "jdate:2026-04-03"},
      {Sub, "2026-04-02", "P1D", "jdate:2026-04-01"},
      {Add, "2026-03-31", "P1M", "jdate:2026-04-30"},
      {Add, "2026-01-31", "P1M", "jdate:2026-02-28"},
      {Add, "2024-02-29", "P1Y", "jdate:2025-02-28"},
      {Add, "2026-04-02", "PT47H", "jdate:2026-04-03"},
      {Add, "2026-04-02", "PT23H", "jdate:2026-04-02"},
      {Sub, "2026-04-02", "PT47H", "jdate:2026-04-01"},
      {Add, "9999-12-31", "P1D", kYear},
      {Sub, "jdate:-009999-01-01", "P1D", kYear},
      {Add, "jdate:-009999-01-01", "P19998Y11M30D", "jdate:9999-12-31"},
      {Add, "2026-01-31T23:00", "P1MT2H", "jdatetime:2026-03-01T01:00:00"},
      {Sub, "2026-03-01T01:00", "PT2H", "jdatetime:2026-02-28T23:00:00"},
      {Add, "PT0.000000001S", "2026-12-31T23:59:59.999999999", "jdatetime:2027-01-01T00:00:00"},
      {Add, "9999-12-31T23:59:59.999999999", "PT0.000000001S", kYear},
      // Zoned: P1D keeps the wall clock across the change, PT24H the elapsed time.
      {Add, "2026-03-07T12:00:00-05:00[America/New_York]", "P1D", "jzoned:2026-03-08T12:00:00-04:00[America/New_York]"},
      {Add, "2026-03-07T12:00:00-05:00[America/New_York]", "PT24H",
       "jzoned:2026-03-08T13:00:00-04:00[America/New_York]"},
      {Add, "PT24H", "2026-03-07T12:00:00-05:00[America/New_York]",
       "jzoned:2026-03-08T13:00:00-04:00[America/New_York]"},
      {Sub, "2026-03-08T12:00:00-04:00[America/New_York]", "P1D", "jzoned:2026-03-07T12:00:00-05:00[America/New_York]"},
      // A calendar step into the gap moves forward by its length.
      {Add, "2026-03-07T02:30:00-05:00[America/New_York]", "P1D", "jzoned:2026-03-08T03:30:00-04:00[America/New_York]"},
      // Into a fold: the earlier instant; without calendar units the instant is kept.
      {Add, "2026-10-31T01:30:00-04:00[America/New_York]", "P1D", "jzoned:2026-11-01T01:30:00-04:00[America/New_York]"},
      {Add, "2026-11-01T01:30:00-05:00[America/New_York]", "PT0S", "jzoned:2026-11-01T01:30:00-05:00[America/New_York]"},
      {Add, "2026-11-01T01:30:00-05:00[America/New_York]", "P0D", "jzoned:2026-11-01T01:30:00-05:00[America/New_York]"},
      {Add, "2026-11-01T01:30:00-04:00[America/New_York]", "PT1H", "jzoned:2026-11-01T01:30:00-05:00[America/New_York]"},
      {Add, "2026-11-01T01:30:00-05:00[America/New_York]", "P1DT1H",
       "jzoned:2026-11-02T02:30:00-05:00[America/New_York]"},
      {Add, "2026-04-02T18:30:00Z[Etc/Unknown]", "P1M", "jzoned:2026-05-02T18:30:00Z[Etc/Unknown]"},
      {Add, "2011-12-29T12:00:00-10:00[Pacific/Apia]", "P1D", "jzoned:2011-12-31T12:00:00+14:00[Pacific/Apia]"},
      {Add, "9999-12-31T12:00:00+00:00[UTC]", "PT12H", kYear},
      {Sub, "jzoned:-009999-01-01T00:00:00+00:00[UTC]", "PT0.000000001S", kYear},
      // Times wrap around midnight; calendar units have no anchor.
      {Add, "23:00", "PT2H", "jtime:01:00:00"},
      {Sub, "00:30", "PT1H", "jtime:23:30:00"},
      {Add, "PT2H", "23:00", "jtime:01:00:00"},
      {Add, "12:00", "PT9223372036.854775807S", "jtime:11:47:16.854775807"},
      {Add, "01:00", "P1D",
       "#VALUE! jtime + jspan: span has calendar units (years/months/weeks/days), which time has no anchor for"},
      {Add, "P1D", "01:00",
       "#VALUE! jtime + jspan: span has calendar units (years/months/weeks/days), which time has no anchor for"},
      {Sub, "01:00", "P1W",
       "#VALUE! jtime - jspan: span has calendar units (years/months/weeks/days), which time has no anchor for"},
  };
  check_all(cases);
}

// Date minus date gives days only, and date-times add clock units. Zoned differences are elapsed
// hours: from 03-07T23:00-05:00 to 03-09T00:00-04:00 is 24 hours, and 26 hours in UTC stays PT26H,
// not P1DT2H. The two extreme zoned instants are too far apart for the hours limit in the message.
// Mixed kinds and point plus point decline.
TEST(TemporalTypes, DifferencesAndSpanArithmetic) {
  using enum BinaryOp;
  // The message when the scalar is neither a number, a boolean nor text that reads as one.
  const std::string not_number = "#VALUE! span * value: scalar must be a number";
  const std::string not_whole =
      "#VALUE! span * value: scalar must be a whole number (fractional scaling not supported in v1)";
  const BinaryCase cases[] = {
      {Sub, "2026-04-02", "2026-03-30", "jspan:P3D"},
      {Sub, "2026-03-30", "2026-04-02", "jspan:-P3D"},
      {Sub, "2026-04-02", "2026-04-02", "jspan:PT0S"},
      {Sub, "9999-12-31", "jdate:-009999-01-01", "jspan:P7304483D"},
      {Sub, "2026-04-02T12:00", "2026-04-01T09:30", "jspan:P1DT2H30M"},
      {Sub, "9999-12-31T23:59:59.999999999", "jdatetime:-009999-01-01T00:00", "jspan:P7304483DT23H59M59.999999999S"},
      {Sub, "jzoned:9999-12-31T23:00:00-12:00[-12:00]", "jzoned:-009999-01-01T00:00:00+14:00[+14:00]",
       "#VALUE! out of range: parameter 'hours' is not in the required range of -175307616..=175307616"},
      {Sub, "2026-04-02T00:00:00.5", "2026-04-02T00:00", "jspan:PT0.5S"},
      {Sub, "2026-04-02T14:30:00-04:00[America/New_York]", "2026-04-02T18:30:00+00:00[UTC]", "jspan:PT0S"},
      {Sub, "2026-03-09T00:00:00-04:00[America/New_York]", "2026-03-07T23:00:00-05:00[America/New_York]",
       "jspan:PT24H"},
      {Sub, "2026-04-03T02:00:00+00:00[UTC]", "2026-04-02T00:00:00+00:00[UTC]", "jspan:PT26H"},
      {Sub, "17:30", "15:00", "jspan:PT2H30M"},
      {Sub, "14:00", "15:00", "jspan:-PT1H"},
      {Sub, "2026-04-02", "2026-04-02T00:00", "declined"},
      {Sub, "2026-04-02", "12:00", "declined"},
      {Add, "2026-04-02", "2026-04-02", "declined"},
      // Span sums from the 1970-01-01 anchor.
      {Add, "PT36H", "PT1H", "jspan:PT37H"},
      {Add, "P1D", "PT36H", "jspan:P2DT12H"},
      {Add, "P1M", "P30D", "jspan:P2M2D"},
      {Add, "P1W", "P1D", "jspan:P1W1D"},
      {Sub, "P1D", "PT36H", "jspan:-PT12H"},
      {Sub, "P1D", "P1D", "jspan:PT0S"},
      {Add, "P19998Y", "P1Y", kYear},
      // Scaling: the scalar's checks come first, then the span is read.
      {Mul, "PT90M", "#2", "jspan:PT180M"},
      {Mul, "#2", "P1D", "jspan:P2D"},
      {Mul, "P1D", "#-1", "jspan:-P1D"},
      {Mul, "P1D", "#0", "jspan:PT0S"},
      {Mul, "P1D", "TRUE", "jspan:P1D"},
      {Mul, "P1D", "FALSE", "jspan:PT0S"},
      {Mul, "P1D", " 3", not_number},
      {Mul, "P1D", "3e0", "jspan:P3D"},
      {Mul, "P1D", "#2.5", not_whole},
      {Mul, "P1D", "inf", not_whole},
      {Mul, "P1D", "nan", not_whole},
      {Mul, "P1D", "abc", not_number},
      {Mul, "P1D", "2026-04-02", not_number},
      {Mul, "jtimezone:UTC", "P1D", not_number},
      {Mul, "jspan:garbage", "#2.5", not_whole},
      {Mul, "P1D", "#1e300",
       "#VALUE! out of range: parameter 'days' is not in the required range of -7304484..=7304484"},
      {Mul, "P1D", "#-1e300",
       "#VALUE! out of range: parameter 'days' is not in the required range of -7304484..=7304484"},
      {Mul, "PT631107417600S", "#2",
       "#VALUE! out of range: parameter 'seconds' is not in the required range of -631107417600..=631107417600"},
      {Mul, "9223372036854775807ns", "#-1", "jspan:-PT9223372036.854775807S"},
      {Mul, "PT1S", "#9.3e18",
       "#VALUE! out of range: parameter 'seconds' is not in the required range of -631107417600..=631107417600"},
      {Mul, "P19998Y", "#-1", "jspan:-P19998Y"},
      {Mul, "P1D", "P1D", "declined"},
      // Declined pairs fall to the engine.
      {Add, "2026-04-02", "#1", "declined"},
      {Sub, "P1D", "2026-04-02", "declined"},
      {Add, "jtimezone:UTC", "P1D", "declined"},
      {Sub, "jtimezone:UTC", "jtimezone:UTC", "declined"},
      {Div, "P1D", "#2", "declined"},
      {Pow, "2026-04-02", "P1D", "declined"},
      {Rem, "2026-04-02", "P1D", "declined"},
      {Concat, "2026-04-02", "P1D", "declined"},
  };
  check_all(cases);
}

// Custom data that its type's parser rejects answers with that parser's own message, for either
// operand and for compare as well as the binary operators.
TEST(TemporalTypes, UnreadableOperandsAnswerTheParsersMessage) {
  EXPECT_EQ(binary(BinaryOp::Add, "jdate:2026-02-30", "P1D"),
            "#VALUE! out of range: parameter 'day' is not in the required range of 1..=28");
  EXPECT_EQ(binary(BinaryOp::Add, "2026-04-02", "jspan:5 parsecs"),
            "#VALUE! invalid span '5 parsecs': expected a unit name (y, mo, w, d, h, m, s, ms, µs, ns or a word) at "
            "'parsecs'");
  EXPECT_EQ(binary(BinaryOp::Add, "jspan:", "2026-04-02"), "#VALUE! invalid span '': expected a number at the end");
  EXPECT_EQ(binary(BinaryOp::Sub, "jtime:25:00", "12:00"),
            "#VALUE! out of range: parameter 'hour' is not in the required range of 0..=23");
  EXPECT_EQ(binary(BinaryOp::Sub, "jzoned:2026-04-02T14:30:00[Mars/Base]", "2026-04-02T14:30:00+00:00[UTC]"),
            "#VALUE! invalid zoned date-time '2026-04-02T14:30:00[Mars/Base]': unknown time zone identifier "
            "'Mars/Base'");
  EXPECT_EQ(compare(CompareOp::Lt, "jdatetime:x", "2026-04-02T00:00"),
            "#VALUE! invalid date-time 'x': expected a four-digit year at 'x'");
  EXPECT_EQ(compare(CompareOp::Eq, "jtimezone:UTC", "jtimezone:Mars/Base"),
            "#VALUE! unknown time zone identifier 'Mars/Base'");
  // A message quotes at most 100 bytes of a huge payload.
  const std::string huge = "jdate:" + std::string(1 << 20, '9');
  const std::string m = binary(BinaryOp::Add, huge, "P1D");
  EXPECT_LT(m.size(), 300u) << m;
}

// The expected results match spans measured from 1970-01-01. January 1970 has 31 days, so P1M
// equals P31D and exceeds P30D, and 1970 has 365 days, so P1Y equals P365D. Zoned values compare
// by instant, which puts the -04:00 fold time before the -05:00 one. Time zones answer only Eq and
// Ne and decline ordering.
TEST(TemporalTypes, Comparisons) {
  using enum CompareOp;
  struct Case {
    CompareOp op;
    const char* l;
    const char* r;
    const char* expected;
  } cases[] = {
      {Eq, "P1D", "PT24H", "TRUE"},
      {Eq, "P1M", "P31D", "TRUE"},
      {Lt, "P1M", "P30D", "FALSE"},
      {Gt, "P1M", "P30D", "TRUE"},
      {Le, "-P1D", "PT0S", "TRUE"},
      {Ne, "P1Y", "P365D", "FALSE"},
      {Eq, "2026-04-02T14:30:00-04:00[America/New_York]", "2026-04-02T18:30:00+00:00[UTC]", "TRUE"},
      {Lt, "2026-11-01T01:30:00-04:00[America/New_York]", "2026-11-01T01:30:00-05:00[America/New_York]", "TRUE"},
      {Lt, "2026-04-02", "2026-04-03", "TRUE"},
      {Ge, "jdate:-000044-03-15", "0000-01-01", "FALSE"},
      {Gt, "2026-04-02T00:00:00.000000001", "2026-04-02T00:00", "TRUE"},
      {Le, "23:59:59.999999999", "00:00", "FALSE"},
      {Eq, "jtimezone:UTC", "jtimezone:UTC", "TRUE"},
      {Ne, "jtimezone:UTC", "jtimezone:+05:30", "TRUE"},
      {Lt, "jtimezone:UTC", "jtimezone:+05:30", "declined"},
      {Eq, "2026-04-02", "2026-04-02T00:00", "declined"},
      {Eq, "2026-04-02", "#20545", "declined"},
      {Eq, "P1D", "text", "declined"},
      {Lt, "P19998Y", "P19998Y1D", kYear.c_str()},
  };
  for (const Case& c : cases) EXPECT_EQ(compare(c.op, c.l, c.r), c.expected) << c.l << op_text(c.op) << c.r;
}

// A named zone shows its abbreviation. A fixed offset shows "+05:30", or just "-08" when there are
// no minutes. A zoned number is Unix seconds with the fraction dropped toward zero, so 1.9 s gives
// 1 and -0.5 s gives 0. Dates and date-times count days from 1970-01-01 with a fraction of a day:
// 1969-12-31T18:00 is -1 + 0.75 = -0.25. A time is a fraction of a day, and spans and zones have
// no number.
TEST(TemporalTypes, DisplaysAndNumbers) {
  struct Case {
    const char* value;
    const char* display;
    std::optional<double> number;
  } cases[] = {
      {"2026-04-02T14:30:00-04:00[America/New_York]", "2026-04-02 14:30:00 EDT", 1775154600},
      {"2026-01-15T14:30:00+01:00[Europe/Berlin]", "2026-01-15 14:30:00 CET", 1768483800},
      {"2026-04-02T18:30:00+00:00[UTC]", "2026-04-02 18:30:00 UTC", 1775154600},
      {"2026-04-02T09:00:00+05:30[+05:30]", "2026-04-02 09:00:00 +05:30", 1775100600},
      {"2026-04-02T09:00:00-08:00[-08:00]", "2026-04-02 09:00:00 -08", 1775149200},
      {"1970-01-01T00:00:01.9+00:00[UTC]", "1970-01-01 00:00:01 UTC", 1},
      {"1969-12-31T23:59:59.5+00:00[UTC]", "1969-12-31 23:59:59 UTC", 0},
      {"2026-04-02T14:30", "2026-04-02 14:30:00", 20545 + 14.5 / 24},
      {"1969-12-31T18:00", "1969-12-31 18:00:00", -0.25},
      {"2026-04-02", "2026-04-02", 20545},
      {"1969-12-31", "1969-12-31", -1},
      {"12:00", "12:00:00", 0.5},
      {"00:00", "00:00:00", 0},
      {"P1Y2M3DT4H5M6S", "1y 2mo 3d 4h 5m 6s", std::nullopt},
      {"PT1.5S", "1s 500ms", std::nullopt},
      {"-P1DT2H", "1d 2h ago", std::nullopt},
      {"PT0S", "0s", std::nullopt},
      {"PT0.000001001S", "1µs 1ns", std::nullopt},
      {"jtimezone:America/New_York", "America/New_York", std::nullopt},
      // Unreadable data shows the data and has no number.
      {"jzoned:2026-04-02T14:30:00[Nowhere]", "2026-04-02T14:30:00[Nowhere]", std::nullopt},
      {"jdatetime:2026-02-30T14:30", "2026-02-30T14:30", std::nullopt},
      {"jspan:5 parsecs", "5 parsecs", std::nullopt},
      {"jdate:2026-02-30", "2026-02-30", std::nullopt},
      {"jtime:noon", "noon", std::nullopt},
  };
  for (const Case& c : cases) {
    const Value v = V(c.value);
    ASSERT_TRUE(v.is_custom()) << c.value;
    const TemporalType& t = types().of(v.as_custom().type_tag);
    EXPECT_EQ(t.display(v.as_custom()), c.display) << c.value;
    // The edit form is always the stored data text, readable or not.
    EXPECT_EQ(t.edit_repr(v.as_custom()), v.as_custom().data) << c.value;
    EXPECT_EQ(t.as_number(v.as_custom()), c.number) << c.value;
  }
}

// An empty option string falls back to the literal parse. A partial date or weekday and month
// names are not claimed, and a date-time without a time field gets midnight. %s with %Q gives the
// instant in that zone, while a date that disagrees with %s is refused. jspan ignores the options,
// and jtimezone claims nothing here.
TEST(TemporalTypes, ParseWith) {
  struct Case {
    const char* tag;
    const char* raw;
    const char* options;
    const char* expected;  // nullptr: not claimed
  } cases[] = {
      {"jdate", "04/02/2026", "%d/%m/%Y", "2026-02-04"},
      {"jdate", "4/2", "%d/%m", nullptr},
      {"jdate", "2026-W14-4", "%G-W%V-%u", "2026-04-02"},
      {"jdate", "Friday 2 April 2026", "%A %d %B %Y", nullptr},
      {"jdate", "2026-04-02", "", "2026-04-02"},
      {"jdate", "2026-04-02x", "", nullptr},
      {"jtime", "2:30 PM", "%I:%M %p", "14:30:00"},
      {"jtime", "30", "%M", nullptr},
      {"jtime", "07", "%H", "07:00:00"},
      {"jdatetime", "02.04.2026 14:30", "%d.%m.%Y %H:%M", "2026-04-02T14:30:00"},
      {"jdatetime", "02.04.2026", "%d.%m.%Y", "2026-04-02T00:00:00"},
      {"jzoned", "2026-04-02 14:30 America/New_York", "%Y-%m-%d %H:%M %Q",
       "2026-04-02T14:30:00-04:00[America/New_York]"},
      {"jzoned", "2026-04-02 14:30 -0400 america/new_york", "%Y-%m-%d %H:%M %z %Q",
       "2026-04-02T14:30:00-04:00[America/New_York]"},
      {"jzoned", "2026-04-02 14:30 -0500 America/New_York", "%Y-%m-%d %H:%M %z %Q", nullptr},
      {"jzoned", "2026-11-01 01:30 -0500 America/New_York", "%Y-%m-%d %H:%M %z %Q",
       "2026-11-01T01:30:00-05:00[America/New_York]"},
      {"jzoned", "2026-04-02 09:00 +0530", "%Y-%m-%d %H:%M %z", "2026-04-02T09:00:00+05:30[+05:30]"},
      {"jzoned", "2026-04-02 09:00 +0000", "%Y-%m-%d %H:%M %z", "2026-04-02T09:00:00+00:00[UTC]"},
      {"jzoned", "1775154600 Europe/Berlin", "%s %Q", "2026-04-02T20:30:00+02:00[Europe/Berlin]"},
      {"jzoned", "2026-04-02 1775154600 UTC", "%Y-%m-%d %s %Q", nullptr},
      {"jzoned", "2026-04-02 14:30", "%Y-%m-%d %H:%M", nullptr},
      {"jzoned", "2026-04-02 14:30 Mars/Base", "%Y-%m-%d %H:%M %Q", nullptr},
      {"jzoned", "2026-04-02T14:30:00-04:00[America/New_York]", "", "2026-04-02T14:30:00-04:00[America/New_York]"},
      {"jspan", "5d", "%Y", "P5D"},
      {"jspan", "x", "", nullptr},
      {"jtimezone", "UTC", "", nullptr},
      {"jtimezone", "UTC", "%Q", nullptr},
  };
  for (const Case& c : cases) {
    auto v = types().of(c.tag).parse_with(c.raw, c.options);
    if (!c.expected) {
      // The streamed text is evaluated only when the expectation fails, that is when v holds a
      // value, so v->data is read only then.
      EXPECT_FALSE(v) << c.tag << " " << c.raw << " -> " << v->data;
      continue;
    }
    ASSERT_TRUE(v) << c.tag << " " << c.raw;
    EXPECT_EQ(v->type_tag, c.tag);
    EXPECT_EQ(v->data, c.expected) << c.raw;
  }
}

// A successful call adds the six tags in this order. A second call fails at the first tag, jzoned,
// and adds neither types nor functions. With jdate already taken, jzoned and jdatetime are added
// before the collision, giving three types, and no functions are added.
TEST(RegisterDatetime, TypesInOrderThenStopsAtTheFirstCollision) {
  Registry registry;
  ASSERT_EQ(register_datetime(registry), std::nullopt);
  std::vector<std::string> tags;
  for (const auto& t : registry.current().types) tags.push_back(t.tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"jzoned", "jdatetime", "jdate", "jtime", "jspan", "jtimezone"}));
  const size_t functions = registry.current().functions.size();
  EXPECT_EQ(register_datetime(registry), "custom type tag already registered: jzoned");
  EXPECT_EQ(registry.current().types.size(), 6u);
  EXPECT_EQ(registry.current().functions.size(), functions);

  // Someone else owns jdate: the two types before it stay, nothing after.
  Registry taken;
  ASSERT_EQ(taken.register_type(std::make_shared<TemporalType>(TemporalKind::kDate)), std::nullopt);
  EXPECT_EQ(register_datetime(taken), "custom type tag already registered: jdate");
  EXPECT_EQ(taken.current().types.size(), 3u);
  EXPECT_TRUE(taken.current().functions.empty());
}

}  // namespace
}  // namespace quilm::datetime
