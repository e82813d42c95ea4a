// The 52 date-time functions called directly, as the engine calls them. The
// exact messages and the results per family are tabled in the Python tests
// (tests/python/test_datetime_functions.py), where a host meets them; here
// the functions meet every kind of argument at every count, under the
// sanitizers, and the extremes of the supported range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "datetime/functions/function_list.h"
#include "datetime/temporal/temporal.h"

namespace quilm::datetime {
namespace {

// Builds the name-to-function map once, on first use, from make_datetime_functions(). The map is
// allocated on the heap and never freed, so it stays valid however statics are torn down. A
// repeated name keeps the function made last, so the map holds one entry per distinct name.
const std::map<std::string, std::shared_ptr<const CustomFunction>>& functions() {
  static const auto* const by_name = [] {
    auto* m = new std::map<std::string, std::shared_ptr<const CustomFunction>>();
    for (auto& f : make_datetime_functions()) (*m)[f->name()] = f;
    return m;
  }();
  return *by_name;
}

// Shorthand for a custom value made of a type tag and its data text; the tag picks the kind that
// kind_of_tag and read_temporal later apply.
Value custom(const char* tag, std::string data) { return Value::custom(tag, std::move(data)); }

// Every kind of argument a cell can hand a function: plain values at their
// awkward ends, each temporal kind at the ends of its range, unreadable
// data, and a tag no date-time type owns.
std::vector<Value> argument_pool() {
  // Infinity and NaN are numbers that no integer count can hold, so every numeric parameter must
  // refuse them.
  const double inf = std::numeric_limits<double>::infinity();
  // The pool holds 55 values. The jzoned entries cover the largest and smallest offsets, 01:30 on
  // the New York day in November when that hour happens twice, an unknown zone name and a
  // bare-offset zone. The last five entries are unreadable data under four date-time tags and one
  // tag outside them.
  return {
      Value::number(0), Value::number(-1), Value::number(2.5), Value::number(1e300), Value::number(-1e300),
      Value::number(inf), Value::number(std::nan("")), Value::number(9999), Value::number(-9999),
      Value::number(127), Value::number(-32768), Value::number(2147483647),
      Value::boolean(true), Value::boolean(false), Value::empty(), Value::error(ErrorKind::DivZero),
      Value::string(""), Value::string("x"), Value::string("UTC"), Value::string("America/New_York"),
      Value::string("later"), Value::string("reject"), Value::string("%Y-%m-%d %H:%M:%S %Z %s %q %:::z"),
      Value::string("2026-04-02"), Value::string("12:30"), Value::string("-P1D"), Value::string("nan"),
      Value::string(std::string(5000, '%')), Value::string("%255Y%255Y%255Y"),
      custom("jdate", "2026-04-02"), custom("jdate", "9999-12-31"), custom("jdate", "-009999-01-01"),
      custom("jdatetime", "9999-12-31T23:59:59.999999999"), custom("jdatetime", "-009999-01-01T00:00:00"),
      custom("jtime", "23:59:59.999999999"), custom("jtime", "00:00:00"),
      custom("jzoned", "9999-12-31T23:59:59+14:00[Pacific/Kiritimati]"),
      custom("jzoned", "-009999-01-01T00:00:00-12:00[Etc/GMT+12]"),
      custom("jzoned", "2026-11-01T01:30:00-05:00[America/New_York]"),
      custom("jzoned", "2026-04-02T18:30:00Z[Etc/Unknown]"),
      custom("jzoned", "2026-04-02T09:00:00+05:30[+05:30]"),
      custom("jspan", "P19998Y"), custom("jspan", "-P239976M"), custom("jspan", "PT631107417600S"),
      custom("jspan", "-PT9223372036.854775807S"), custom("jspan", "P1Y2M3W4DT5H6M7.000000008S"),
      custom("jspan", "PT0S"), custom("jtimezone", "UTC"), custom("jtimezone", "-25:59"),
      custom("jtimezone", "America/New_York"),
      custom("jdate", "not a date"), custom("jspan", "P"), custom("jzoned", "[]"), custom("jtimezone", ""),
      custom("money", "1.50"),
  };
}

// Valid UTF-8 (messages become Python str).
bool valid_utf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The sequence length comes from the high bits of the lead byte: 0xxxxxxx gives 1, 110xxxxx
    // gives 2, 1110xxxx gives 3 and 11110xxx gives 4. Any other lead byte, including a stray
    // continuation byte 10xxxxxx, gives 0. For example, 0xC2 >> 5 is 6, so the µ sign "\xC2\xB5"
    // is two bytes.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut short by the end of the string fails here, before its continuation bytes
    // would be read past the end.
    if (n == 0 || i + n > s.size()) return false;
    // Every byte after the lead must match 10xxxxxx.
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Every answer is a value or a "#VALUE! " failure with a short, valid
// message; every temporal value a function makes reads back to itself.
void check_answer(const std::string& name, const CallAnswer& answer, const std::string& where) {
  // For a failure, only the form is checked: the "#VALUE! " prefix, fewer than 600 bytes, and
  // valid UTF-8. The wording is checked by the Python tests.
  if (const auto* error = std::get_if<HookError>(&answer)) {
    EXPECT_TRUE(error->message.starts_with("#VALUE! ")) << where << ": " << error->message;
    EXPECT_LT(error->message.size(), 600u) << where;
    EXPECT_TRUE(valid_utf8(error->message)) << where;
    return;
  }
  const Value& v = std::get<Value>(answer);
  // Numbers, strings, booleans and the other plain values pass without further checks; only custom
  // values must be temporal.
  if (!v.is_custom()) return;
  const auto kind = kind_of_tag(v.as_custom().type_tag);
  // A fatal ASSERT inside a void helper returns from this helper only, so the test moves on to its
  // next call.
  ASSERT_TRUE(kind.has_value()) << where;
  // Reading the data back and writing it again with data_text must give the same bytes. This means
  // each temporal value a function returns is already in its canonical text.
  const Result<Temporal> back = read_temporal(*kind, v.as_custom().data);
  ASSERT_TRUE(back.ok()) << where << ": " << v.as_custom().data << ": " << back.message();
  EXPECT_EQ(data_text(*back), v.as_custom().data) << where;
}

// For each function there is one call with no arguments, one call per pool value, and 60 random
// draws for each count from 2 to 8: 1 + 55 + 420 = 476 calls.
TEST(DateTimeFunctions, EveryFunctionTakesEveryKindOfArgumentAtEveryCount) {
  const std::vector<Value> pool = argument_pool();
  // A fixed seed gives the same combinations on every run, so a failure reproduces.
  std::mt19937 rng(20260402);
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
  // Checked first so that a function added or lost cannot slip past the loop below.
  ASSERT_EQ(functions().size(), 52u);
  for (const auto& [name, f] : functions()) {
    for (size_t count = 0; count <= 8; ++count) {
      // All single arguments exhaustively, then random combinations.
      const size_t rounds = count == 1 ? pool.size() : count == 0 ? 1 : 60;
      for (size_t round = 0; round < rounds; ++round) {
        std::vector<Value> args;
        std::string where = name + "(";
        for (size_t i = 0; i < count; ++i) {
          // With count 1, round indexes the pool directly. Other counts draw with replacement, so
          // the same value can appear twice in one call.
          args.push_back(pool[count == 1 ? round : pick(rng)]);
          where += (i ? ", " : "") + display_text(args.back()).substr(0, 60);
        }
        where += ")";
        check_answer(name, f->call(args), where);
      }
    }
  }
}

// (function, arguments, the answer: data text of a value, a number's
// display, or the start of a failure).
struct Case {
  const char* function;
  std::vector<Value> args;
  // want is a prefix matched with starts_with, so a failure row names only the start of its
  // message.
  const char* want;
};

// Custom values show their data text and other values their display. A failure shows its whole
// message, so a prefix can cover both outcomes.
std::string shown(const CallAnswer& answer) {
  if (const auto* e = std::get_if<HookError>(&answer)) return e->message;
  const Value& v = std::get<Value>(answer);
  return v.is_custom() ? v.as_custom().data : display_text(v);
}

TEST(DateTimeFunctions, TheEndsOfTheSupportedRange) {
  const Value last_date = custom("jdate", "9999-12-31");
  const Value first_dt = custom("jdatetime", "-009999-01-01T00:00:00");
  const Value last_dt = custom("jdatetime", "9999-12-31T23:59:59.999999999");
  const Value late_utc = custom("jzoned", "9999-12-31T23:00:00+00:00[UTC]");
  // The range holds 7304484 days, from -9999-01-01 up to the day after 9999-12-31 (50 cycles of
  // 146097 days, minus the 366 days of the leap year 10000). The SPAN row gives each unit its own
  // limit derived from that: 19998 years, 239976 months, 1043497 whole weeks, 7304484 days,
  // 175307616 hours, 10518456960 minutes and 631107417600 seconds. Two rows depend on the offset:
  // IN_TZ at +14:00 would move past 9999-12-31, and TO_UTC of a -25:59 offset adds 25h59m and so
  // leaves the year.
  const Case cases[] = {
      {"DATEADD", {last_date, custom("jspan", "P1D")}, "#VALUE! out of range: "},
      {"DATESUB", {last_date, custom("jspan", "P19998Y")}, "-009999-12-31"},
      {"DATEADD", {first_dt, custom("jspan", "-PT0.000000001S")}, "#VALUE! out of range: "},
      {"DATEADD", {last_dt, custom("jspan", "-PT9223372036.854775807S")}, "9707-09-22T00:12:43.145224192"},
      {"SECONDS_BETWEEN", {first_dt, last_dt}, "631107417600"},
      {"DAYS_BETWEEN", {custom("jdate", "-009999-01-01"), last_date}, "7304483"},
      {"SPAN_TO_SECONDS", {custom("jspan", "PT631107417600S")}, "#VALUE! out of range: "},
      {"SPAN_TO_SECONDS", {custom("jspan", "PT631107331200S"), custom("jdate", "-009999-01-01")}, "631107331200"},
      {"SPAN_TO_SECONDS", {custom("jspan", "-PT9223372036.854775807S")}, "-9223372036.854776"},
      {"SPAN_TO_DAYS", {custom("jspan", "P19998Y")}, "#VALUE! out of range: "},
      {"SPAN_TO_DAYS", {custom("jspan", "-P19998Y"), last_date}, "-7304119"},
      {"IN_TZ", {late_utc, Value::string("Pacific/Kiritimati")}, "#VALUE! out of range: "},
      {"IN_TZ", {late_utc, Value::string("-10:00")}, "9999-12-31T13:00:00-10:00[-10:00]"},
      {"ZONED", {last_dt, Value::string("-25:59")}, "9999-12-31T23:59:59.999999999-25:59[-25:59]"},
      {"TO_UTC", {custom("jzoned", "9999-12-31T23:59:59.999999999-25:59[-25:59]")}, "#VALUE! out of range: "},
      {"SPAN", {Value::number(19998), Value::number(239976), Value::number(1043497), Value::number(7304484),
                Value::number(175307616), Value::number(10518456960.0), Value::number(631107417600.0)},
       "P19998Y239976M1043497W7304484DT175307616H10518456960M631107417600S"},
      {"SECONDS", {Value::number(631107417601.0)}, "#VALUE! out of range: parameter 'seconds'"},
      {"YEARS", {Value::number(-1e19)}, "#VALUE! out of range: parameter 'years'"},
      {"DATE", {Value::number(-9999), Value::number(1), Value::number(1)}, "-009999-01-01"},
      {"DATE", {Value::number(-10000), Value::number(1), Value::number(1)}, "#VALUE! out of range: parameter 'year'"},
      {"FORMAT", {custom("jdate", "-009999-01-01"), Value::string("%Y %C %y")}, "-9999 -100 01"},
  };
  for (const Case& c : cases) {
    // at() throws for an unknown name, so a misspelt function in a row fails loudly instead of
    // being skipped.
    const std::string got = shown(functions().at(c.function)->call(c.args));
    EXPECT_TRUE(got.starts_with(c.want)) << c.function << ": got " << got << ", want " << c.want;
  }
}

}  // namespace
}  // namespace quilm::datetime
