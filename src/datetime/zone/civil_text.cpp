// Date-time text for zoned values (see civil_text.h).
#include "datetime/zone/civil_text.h"

#include <cstdlib>

#include "datetime/zone/echo_text.h"

namespace quilm::datetime {
namespace {

// Writes v in decimal, padded with leading zeros to at least `width` digits. The digits are taken
// from v % 10 into buf in reverse order and then copied back out, so v must be non-negative. The
// do-while makes zero still give one digit. For example, v = 7 with width 2 gives "07", and v = 0
// with width 1 gives "0".
void append_digits(std::string& out, int64_t v, int width) {
  char buf[20];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  for (int i = n; i < width; ++i) out.push_back('0');
  while (n > 0) out.push_back(buf[--n]);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// `count` digits at text[pos]; advances pos.
bool read_digits(std::string_view text, size_t& pos, int count, int64_t& v) {
  // Requires pos <= text.size(). Comparing the remaining length keeps the unsigned subtraction
  // from wrapping. On failure pos is left where it was, though v may hold a partial value.
  if (text.size() - pos < static_cast<size_t>(count)) return false;
  v = 0;
  for (int i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (!digit(c)) return false;
    v = v * 10 + (c - '0');
  }
  pos += count;
  return true;
}

// A mismatch leaves pos untouched, which lets callers try one byte and then another, as with 'T'
// and then 't'.
bool read_byte(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

Failure invalid_text(std::string_view what, std::string_view text, std::string_view reason) {
  std::string m = "invalid ";
  m.append(what).push_back(' ');
  append_quoted(m, text);
  m.append(": ").append(reason);
  return Failure{std::move(m)};
}

void append_date_time(std::string& out, const DateTime& dt) {
  // Negative years take a sign and six digits, so year -44 writes "-000044". Year 0 and later
  // years use four digits.
  if (dt.date.year < 0) {
    out.push_back('-');
    append_digits(out, -int64_t{dt.date.year}, 6);
  } else {
    append_digits(out, dt.date.year, 4);
  }
  out.push_back('-');
  append_digits(out, dt.date.month, 2);
  out.push_back('-');
  append_digits(out, dt.date.day, 2);
  out.push_back('T');
  append_digits(out, dt.time.hour, 2);
  out.push_back(':');
  append_digits(out, dt.time.minute, 2);
  out.push_back(':');
  append_digits(out, dt.time.second, 2);
  // Trailing zeros are stripped by dividing f and shrinking the width together, which keeps the
  // leading zeros. For example, 500000000 becomes 5 with width 1 and writes ".5", and 1000000
  // becomes 1 with width 3 and writes ".001".
  if (int32_t f = dt.time.nanosecond; f != 0) {
    int width = 9;
    while (f % 10 == 0) {
      f /= 10;
      --width;
    }
    out.push_back('.');
    append_digits(out, f, width);
  }
}

std::string date_time_text(const DateTime& dt) {
  std::string s;
  append_date_time(s, dt);
  return s;
}

Result<DateTime> read_date_time(std::string_view text, std::string_view what, size_t& end) {
  // Every syntax failure below quotes the whole input text, not just the part still unread.
  const auto fail = [&](std::string_view reason) { return invalid_text(what, text, reason); };
  size_t pos = 0;
  // Seconds and fraction are optional, so they start at zero and "HH:MM" alone reads as second 0.
  int64_t year, month, day, hour, minute, second = 0, nanos = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    pos = 1;
    if (!read_digits(text, pos, 6, year)) return fail("expected six year digits after the sign");
    if (text[0] == '-') {
      // The '+' or '-' form with six digits can also name years beyond the calendar's range. Those
      // are refused later by make_date, not here.
      if (year == 0) return fail("year -000000 is not allowed");
      year = -year;
    }
  } else if (!read_digits(text, pos, 4, year)) {
    return fail("expected a four-digit year");
  }
  if (!read_byte(text, pos, '-') || !read_digits(text, pos, 2, month)) return fail("expected '-' and a two-digit month");
  if (!read_byte(text, pos, '-') || !read_digits(text, pos, 2, day)) return fail("expected '-' and a two-digit day");
  if (!read_byte(text, pos, 'T') && !read_byte(text, pos, 't')) return fail("expected 'T' after the date");
  if (!read_digits(text, pos, 2, hour)) return fail("expected a two-digit hour");
  if (!read_byte(text, pos, ':') || !read_digits(text, pos, 2, minute)) return fail("expected ':' and a two-digit minute");
  if (read_byte(text, pos, ':')) {
    if (!read_digits(text, pos, 2, second)) return fail("expected a two-digit second");
    if (read_byte(text, pos, '.')) {
      // n counts the fraction digits, and a tenth digit fails. The value is then scaled to
      // nanoseconds: ".5" gives n = 1 and nanos = 5, which is multiplied by 10 eight times to
      // 500000000.
      int n = 0;
      while (pos < text.size() && digit(text[pos])) {
        if (++n > 9) return fail("more than 9 fraction digits");
        nanos = nanos * 10 + (text[pos++] - '0');
      }
      if (n == 0) return fail("expected fraction digits after '.'");
      for (int i = n; i < 9; ++i) nanos *= 10;
    }
  }
  // Field values are checked only after all of the syntax has been read. A syntax error is
  // therefore reported before an impossible month or day.
  Result<Date> date = make_date(year, month, day);
  if (!date) return date.failure();
  Result<Time> time = make_time(hour, minute, second, nanos);
  if (!time) return time.failure();
  // end is written only on success. It points at the first byte after the date-time, where an
  // offset or annotation may begin.
  end = pos;
  return DateTime{*date, *time};
}

}  // namespace quilm::datetime
