/*
 * Hand-written readers of dates, times, date-times and UTC offsets over one Cursor. Each read_
 * function moves the cursor field by field and stops at the first mismatch with an expected()
 * failure saying what should stand at the cursor. Date and time field ranges are left to make_date
 * and make_time. The public parsers wrap these readers: whole() demands that the cursor reached
 * the end, the prefix parsers return the bytes used instead, and parse_datetime also takes and
 * drops a trailing offset.
 */
#include "datetime/text/civil_parse.h"

#include "datetime/text/cursor.h"

namespace quilm::datetime {
namespace {

using text::Cursor;
using text::expected;

Result<Date> read_date(Cursor& c, const char* what) {
  int64_t year = 0, month = 0, day = 0;
  // A sign switches the year to exactly six digits, so "-000044-03-15" gives year -44; without a
  // sign exactly four digits are read.
  if (c.peek() == '+' || c.peek() == '-') {
    const bool negative = c.peek() == '-';
    ++c.pos;
    if (!c.fixed_digits(6, year)) return expected(what, c, "six digits for the year after the sign");
    if (negative && year == 0) return text::invalid(what, c.text, "the year -000000 is not allowed (write +000000)");
    if (negative) year = -year;
  } else if (!c.fixed_digits(4, year)) {
    return expected(what, c, "a four-digit year");
  }
  if (!c.eat('-')) return expected(what, c, "\"-\" after the year");
  if (!c.fixed_digits(2, month)) return expected(what, c, "a two-digit month");
  if (!c.eat('-')) return expected(what, c, "\"-\" after the month");
  if (!c.fixed_digits(2, day)) return expected(what, c, "a two-digit day");
  return make_date(year, month, day);
}

Result<Time> read_time(Cursor& c, const char* what) {
  int64_t hour = 0, minute = 0, second = 0;
  text::Fraction fraction;
  if (!c.fixed_digits(2, hour)) return expected(what, c, "a two-digit hour");
  if (!c.eat(':')) return expected(what, c, "\":\" after the hour");
  if (!c.fixed_digits(2, minute)) return expected(what, c, "two-digit minutes");
  // Seconds are optional, and a fraction is read only after them, with "." as its only separator;
  // without a fraction, fraction.nanos stays 0.
  if (c.eat(':')) {
    if (!c.fixed_digits(2, second)) return expected(what, c, "two-digit seconds");
    const char* error = nullptr;
    if (!text::read_fraction(c, '\0', fraction, error)) return expected(what, c, error);
  }
  return make_time(hour, minute, second, fraction.nanos);
}

Result<OffsetPrefix> read_offset(Cursor& c, const char* what) {
  const size_t start = c.pos;
  int sign = 0;
  if (c.eat('+')) {
    sign = 1;
  } else if (c.eat('-')) {
    sign = -1;
  } else {
    return expected(what, c, "\"+\" or \"-\" starting a UTC offset");
  }
  int64_t hours = 0, minutes = 0, seconds = 0;
  if (!c.fixed_digits(2, hours)) return expected(what, c, "two-digit offset hours");
  // The byte after the hours sets the style for all later fields. With ":", minutes are read only
  // when a digit follows it, so "+05:x" stops after "+05". "+05:3015" stops after the minutes,
  // leaving "15" for the caller.
  const bool colons = c.peek() == ':';
  if (colons ? c.at_digit(1) : c.at_digit()) {
    c.pos += colons;
    if (!c.fixed_digits(2, minutes)) return expected(what, c, "two-digit offset minutes");
    if (colons ? c.peek() == ':' && c.at_digit(1) : c.at_digit()) {
      c.pos += colons;
      if (!c.fixed_digits(2, seconds)) return expected(what, c, "two-digit offset seconds");
    }
  }
  // Ranges are checked only after all digits are read; "+05:30:15" gives 5*3600 + 30*60 + 15 =
  // 19815 seconds, and the length counts the sign too.
  if (hours > 25) return out_of_range("offset hours", 0, 25);
  if (minutes > 59) return out_of_range("offset minutes", 0, 59);
  if (seconds > 59) return out_of_range("offset seconds", 0, 59);
  return OffsetPrefix{static_cast<int>(sign * (hours * 3600 + minutes * 60 + seconds)), c.pos - start};
}

Result<DateTime> read_datetime(Cursor& c, const char* what) {
  Result<Date> date = read_date(c, what);
  if (!date) return date.error();
  if (!(c.eat('T') || c.eat('t') || c.eat(' '))) return expected(what, c, "\"T\" between the date and the time");
  Result<Time> time = read_time(c, what);
  if (!time) return time.error();
  return DateTime{*date, *time};
}

// Only a success that left bytes unread becomes a failure; a failure passes through unchanged.
template <class T>
Result<T> whole(Result<T> r, const Cursor& c, const char* what, const char* end) {
  if (r && !c.done()) return expected(what, c, end);
  return r;
}

}  // namespace

Result<Date> parse_date(std::string_view s) {
  Cursor c{s};
  return whole(read_date(c, "date"), c, "date", "the end of the date");
}

Result<Time> parse_time(std::string_view s) {
  Cursor c{s};
  return whole(read_time(c, "time"), c, "time", "the end of the time");
}

Result<DateTimePrefix> parse_datetime_prefix(std::string_view s, const char* what) {
  Cursor c{s};
  Result<DateTime> dt = read_datetime(c, what);
  if (!dt) return dt.error();
  return DateTimePrefix{*dt, c.pos};
}

Result<DateTime> parse_datetime(std::string_view s) {
  constexpr const char* kWhat = "date-time";
  Cursor c{s};
  Result<DateTime> dt = read_datetime(c, kWhat);
  // A failure, or a date-time that used the whole text, is returned as it stands.
  if (!dt || c.done()) return dt;
  if (c.peek() == 'Z' || c.peek() == 'z') {
    return text::invalid(kWhat, s, "\"Z\" fixes an instant in UTC, which a date-time without a zone cannot hold");
  }
  if (c.peek() != '+' && c.peek() != '-') return expected(kWhat, c, "the end of the date-time or a UTC offset");
  // The offset's fields are still range-checked, so "+26:00" fails, but the offset's value is not
  // used.
  Result<OffsetPrefix> offset = read_offset(c, kWhat);  // read to be checked, then dropped
  if (!offset) return offset.error();
  return whole(std::move(dt), c, kWhat, "the end of the date-time after the UTC offset");
}

Result<OffsetPrefix> parse_offset_prefix(std::string_view s) {
  Cursor c{s};
  return read_offset(c, "UTC offset");
}

}  // namespace quilm::datetime
