/*
 * Reads a span from text in one of two grammars, both filling a Units record through set_unit,
 * which enforces largest-to-smallest order and lets at most one fractional unit spread into the
 * smaller units. parse_span looks past an optional sign for "P" to choose between them.
 * parse_span_iso walks number, fraction and designator triples, with "T" switching the meaning of
 * "M". parse_span_friendly reads number and unit-name pairs or an H:MM:SS group, then separators
 * and an optional "ago". Both hand the sign and the counts to make_span, and every refusal is a
 * Failure built by expected or invalid.
 */
#include "datetime/text/span_parse.h"

#include "datetime/text/cursor.h"

namespace quilm::datetime {
namespace {

using text::Cursor;
using text::expected;
using text::invalid;

constexpr const char* kWhat = "span";
constexpr int kDays = index_of(Unit::kDays);
constexpr int kHours = index_of(Unit::kHours);
constexpr int kMinutes = index_of(Unit::kMinutes);
constexpr int kSeconds = index_of(Unit::kSeconds);

// The message gives the allowed range from minus to plus unit i's limit.
Failure count_out_of_range(int i) {
  return out_of_range(unit_name(static_cast<Unit>(i)), -kUnitLimits[i], kUnitLimits[i]);
}

// The units read so far, in order, and whether the last one had a fraction.
struct Units {
  Magnitudes m{};
  // Stays -1 until a unit is set. set_unit refuses any index at or below it, and read_clock pushes
  // it past every index to close the list.
  int last = -1;
  // Once set, any further unit is refused, even a smaller one.
  bool fraction = false;
};

// Sets unit i from a count within its limit and an optional fraction
// (nanoseconds of one unit), which fills the smaller units. Returns nullptr,
// or why the unit cannot be set.
const char* set_unit(Units& u, int i, uint64_t count, const text::Fraction& f) {
  // Tested before the order, so "1.5h 30m" is refused even though minutes follow hours.
  if (u.fraction) return "only the smallest unit may have a fraction";
  if (i <= u.last) return "units must go from the largest to the smallest, each at most once";
  // Callers bound the count first: fits for named units, and 59 for the clock's minutes and
  // seconds.
  u.m[i] = static_cast<int64_t>(count);
  u.last = i;
  if (!f.present) return nullptr;
  // Indices below kHours are years, months, weeks and days.
  if (i < kHours) return "only hours or smaller units may have a fraction";
  // f.nanos holds billionths of one unit. Scaling by the unit's nanoseconds and dividing by 10^9
  // gives nanoseconds: "2.25s" gives 250,000,000 × 1,000,000,000 / 10^9 = 250,000,000 ns. "1.5ns"
  // gives 500,000,000, which 10^9 does not divide, so it is refused.
  Nanos extra = Nanos{f.nanos} * kUnitNanos[i];
  if (extra % kNanosPerSecond != 0) return "the fraction is finer than a nanosecond";
  extra /= kNanosPerSecond;
  // Spreads the nanoseconds over each smaller unit from the largest down, keeping the remainder:
  // 250,000,000 ns gives 250 ms, 0 µs and 0 ns.
  for (int j = i + 1; j < kUnitCount; ++j) {
    u.m[j] = static_cast<int64_t>(extra / kUnitNanos[j]);
    extra %= kUnitNanos[j];
  }
  u.fraction = true;
  return nullptr;
}

bool fits(int i, uint64_t count) { return count <= static_cast<uint64_t>(kUnitLimits[i]); }

// ISO 8601 designators: the unit index, or -1.
int iso_designator(char ch, bool time) {
  // OR with 0x20 folds ASCII upper case to lower. "M" means months before "T" and minutes after,
  // and a designator from the wrong half gives -1.
  switch (ch | 0x20) {  // ASCII lower case
    case 'y': return time ? -1 : 0;
    case 'm': return time ? kMinutes : 1;
    case 'w': return time ? -1 : 2;
    case 'd': return time ? -1 : kDays;
    case 'h': return time ? kHours : -1;
    case 's': return time ? kSeconds : -1;
    default: return -1;
  }
}

// Friendly unit names, matched ignoring ASCII case.
struct Name {
  std::string_view text;
  Unit unit;
};
// Every name is lower case because same_name lowers only the token; the micro-sign spellings are
// bytes that lower leaves unchanged.
constexpr Name kNames[] = {
    {"y", Unit::kYears}, {"yr", Unit::kYears}, {"yrs", Unit::kYears}, {"year", Unit::kYears},
    {"years", Unit::kYears}, {"mo", Unit::kMonths}, {"mos", Unit::kMonths}, {"mon", Unit::kMonths},
    {"mons", Unit::kMonths}, {"month", Unit::kMonths}, {"months", Unit::kMonths}, {"w", Unit::kWeeks},
    {"wk", Unit::kWeeks}, {"wks", Unit::kWeeks}, {"week", Unit::kWeeks}, {"weeks", Unit::kWeeks},
    {"d", Unit::kDays}, {"day", Unit::kDays}, {"days", Unit::kDays}, {"h", Unit::kHours},
    {"hr", Unit::kHours}, {"hrs", Unit::kHours}, {"hour", Unit::kHours}, {"hours", Unit::kHours},
    {"m", Unit::kMinutes}, {"min", Unit::kMinutes}, {"mins", Unit::kMinutes}, {"minute", Unit::kMinutes},
    {"minutes", Unit::kMinutes}, {"s", Unit::kSeconds}, {"sec", Unit::kSeconds}, {"secs", Unit::kSeconds},
    {"second", Unit::kSeconds}, {"seconds", Unit::kSeconds}, {"ms", Unit::kMilliseconds},
    {"msec", Unit::kMilliseconds}, {"msecs", Unit::kMilliseconds}, {"milli", Unit::kMilliseconds},
    {"millis", Unit::kMilliseconds}, {"millisecond", Unit::kMilliseconds},
    {"milliseconds", Unit::kMilliseconds}, {"\xC2\xB5s", Unit::kMicroseconds},
    {"\xCE\xBCs", Unit::kMicroseconds}, {"us", Unit::kMicroseconds}, {"usec", Unit::kMicroseconds},
    {"usecs", Unit::kMicroseconds}, {"micro", Unit::kMicroseconds}, {"micros", Unit::kMicroseconds},
    {"microsecond", Unit::kMicroseconds}, {"microseconds", Unit::kMicroseconds},
    {"ns", Unit::kNanoseconds}, {"nsec", Unit::kNanoseconds}, {"nsecs", Unit::kNanoseconds},
    {"nano", Unit::kNanoseconds}, {"nanos", Unit::kNanoseconds}, {"nanosecond", Unit::kNanoseconds},
    {"nanoseconds", Unit::kNanoseconds},
};

char lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; }
bool letter(char ch) { return (ch | 0x20) >= 'a' && (ch | 0x20) <= 'z'; }

// Lengths must match, so "hour" never matches a prefix of "hours".
bool same_name(std::string_view token, std::string_view name) {
  if (token.size() != name.size()) return false;
  for (size_t i = 0; i < token.size(); ++i) {
    if (lower(token[i]) != name[i]) return false;
  }
  return true;
}

// The word at the cursor: ASCII letters, after an optional micro sign (µ or
// Greek mu).
std::string_view word_at(const Cursor& c) {
  size_t end = c.pos;
  const std::string_view t = c.text;
  // The letter run stops at digits, blanks and commas, so "2h30m" yields "h" and later "m".
  if (t.substr(end, 2) == "\xC2\xB5" || t.substr(end, 2) == "\xCE\xBC") end += 2;
  while (end < t.size() && letter(t[end])) ++end;
  return t.substr(c.pos, end - c.pos);
}

// The unit index of a friendly name, or -1.
int unit_of_name(std::string_view token) {
  for (const Name& n : kNames) {
    if (same_name(token, n.text)) return index_of(n.unit);
  }
  // An empty word matches nothing, so a number without a unit gets -1.
  return -1;
}

// Only spaces and tabs are blanks; any other white space fails later as an unexpected character.
bool blank(char ch) { return ch == ' ' || ch == '\t'; }
void skip_blanks(Cursor& c) {
  while (!c.done() && blank(c.peek())) ++c.pos;
}

// H:MM:SS with an optional fraction on the seconds, after the calendar units.
Result<bool> read_clock(Cursor& c, Units& u, std::string_view s) {
  // A group after hours or smaller units would break the order; after days it is allowed, as in
  // "1d 02:30:00".
  if (u.last > kDays) return invalid(kWhat, s, "an H:MM:SS group must come before any time unit");
  uint64_t hours = 0;
  int64_t minutes = 0, seconds = 0;
  // Not checked: at_clock has already seen at least one digit here.
  c.digit_run(hours);
  if (!fits(kHours, hours)) return count_out_of_range(kHours);
  // at_clock guarantees this ":", so the result is ignored.
  c.eat(':');
  size_t field = c.pos;
  if (!c.fixed_digits(2, minutes) || minutes > 59) {
    // Rewinds so the failure is reported at the start of the field, not partway through it.
    c.pos = field;
    return expected(kWhat, c, "two-digit minutes (00 to 59)");
  }
  if (!c.eat(':')) return expected(kWhat, c, "\":\" and two-digit seconds");
  field = c.pos;
  if (!c.fixed_digits(2, seconds) || seconds > 59) {
    c.pos = field;
    return expected(kWhat, c, "two-digit seconds (00 to 59)");
  }
  text::Fraction f;
  const char* error = nullptr;
  if (!text::read_fraction(c, '\0', f, error)) return expected(kWhat, c, error);
  // The guard above means none of these three calls can fail: they follow at most days, in order,
  // and no earlier unit had a fraction. The seconds take the group's fraction, which fills ms, µs
  // and ns.
  set_unit(u, kHours, hours, text::Fraction{});
  set_unit(u, kMinutes, static_cast<uint64_t>(minutes), text::Fraction{});
  set_unit(u, kSeconds, static_cast<uint64_t>(seconds), f);
  // Past every unit index, so a later unit fails set_unit's order check and a second group fails
  // the guard in read_clock.
  u.last = kUnitCount;  // nothing may follow but "ago"
  return true;
}

// Whether the cursor is at digits followed by ":".
bool at_clock(const Cursor& c) {
  size_t i = 0;
  while (c.at_digit(i)) ++i;
  // Only digits directly followed by ":" count, so "10:00:00" is a group while "10 h" and "10.5h"
  // take the number-and-unit path.
  return i > 0 && c.peek(i) == ':';
}

}  // namespace

Result<Span> parse_span_iso(std::string_view s) {
  Cursor c{s};
  const bool negative = c.peek() == '-';
  // Either sign is skipped, but only "-" made the span negative.
  if (c.peek() == '-' || c.peek() == '+') ++c.pos;
  if (!(c.eat('P') || c.eat('p'))) return expected(kWhat, c, "\"P\" starting an ISO 8601 duration");
  Units u;
  bool time = false;
  while (!c.done()) {
    // Only the first "T" is eaten; a second one fails as "a number".
    if (!time && (c.eat('T') || c.eat('t'))) {
      time = true;
      if (c.done()) return expected(kWhat, c, "a time unit after \"T\"");
      continue;
    }
    uint64_t count = 0;
    if (!c.digit_run(count)) return expected(kWhat, c, "a number");
    text::Fraction f;
    const char* error = nullptr;
    // The ',' argument lets a comma start the fraction too, where the friendly reader passes '\0'.
    if (!text::read_fraction(c, ',', f, error)) return expected(kWhat, c, error);
    const int i = c.done() ? -1 : iso_designator(c.peek(), time);
    if (i < 0) return expected(kWhat, c, time ? "\"H\", \"M\" or \"S\"" : "\"Y\", \"M\", \"W\", \"D\" or \"T\"");
    ++c.pos;
    // The limit is checked only once the designator names the unit.
    if (!fits(i, count)) return count_out_of_range(i);
    if (const char* why = set_unit(u, i, count, f)) return invalid(kWhat, s, why);
  }
  // Reached for "P" or "-P" with nothing after, which has no unit.
  if (u.last < 0) return expected(kWhat, c, time ? "a time unit after \"T\"" : "a number and a designator");
  return make_span(negative, u.m);
}

Result<Span> parse_span_friendly(std::string_view s) {
  Cursor c{s};
  // A sign may be followed by blanks ("- 2h"), and its presence is kept to refuse a later "ago".
  const bool signed_ = c.peek() == '+' || c.peek() == '-';
  bool negative = c.peek() == '-';
  if (signed_) {
    ++c.pos;
    skip_blanks(c);
  }
  Units u;
  while (true) {
    if (at_clock(c)) {
      Result<bool> clock = read_clock(c, u, s);
      if (!clock) return clock.error();
    } else {
      uint64_t count = 0;
      if (!c.digit_run(count)) return expected(kWhat, c, u.last < 0 ? "a number" : "a number, \"ago\" or the end");
      text::Fraction f;
      const char* error = nullptr;
      if (!text::read_fraction(c, '\0', f, error)) return expected(kWhat, c, error);
      skip_blanks(c);
      const std::string_view word = word_at(c);
      // Tested before the case-insensitive lookup, where "M" would lower to minutes; "MO" and
      // "Min" still read.
      if (word == "M") return invalid(kWhat, s, "\"M\" could be months or minutes: write \"mo\" or \"m\"");
      const int i = unit_of_name(word);
      if (i < 0) return expected(kWhat, c, "a unit name (y, mo, w, d, h, m, s, ms, \xC2\xB5s, ns or a word)");
      c.pos += word.size();
      if (!fits(i, count)) return count_out_of_range(i);
      if (const char* why = set_unit(u, i, count, f)) return invalid(kWhat, s, why);
    }
    // Between units: blanks and/or one comma, or nothing ("2h30m").
    const size_t before = c.pos;
    skip_blanks(c);
    const bool comma = c.eat(',');
    if (comma) skip_blanks(c);
    // Ending right after a unit is accepted, but ending after blanks or a comma is not, so "2h "
    // and "2h," fail.
    if (c.done()) {
      if (c.pos == before) break;
      return expected(kWhat, c, comma ? "a unit after \",\"" : "no trailing blank");
    }
    // "ago" needs at least one blank before it and no comma: "2h ago" reads, while "2hago" and
    // "2h, ago" fail. word_at takes the whole letter run, so "agone" is not "ago".
    if (!comma && c.pos > before && same_name(word_at(c), "ago")) {
      if (signed_) return invalid(kWhat, s, "a span takes a sign or \"ago\", not both");
      c.pos += 3;
      if (!c.done()) return expected(kWhat, c, "the end after \"ago\"");
      negative = true;
      break;
    }
    // A digit starts the next unit or clock group; anything else, such as a second comma, is
    // refused.
    if (!c.at_digit()) return expected(kWhat, c, "a number, \"ago\" or the end");
  }
  return make_span(negative, u.m);
}

Result<Span> parse_span(std::string_view s) {
  // Looks past one optional sign, so "-P1D" and "+pt2h" go to the ISO reader. An empty text goes
  // to the friendly one, which refuses it.
  const size_t p = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (p < s.size() && (s[p] == 'P' || s[p] == 'p')) return parse_span_iso(s);
  return parse_span_friendly(s);
}

}  // namespace quilm::datetime
