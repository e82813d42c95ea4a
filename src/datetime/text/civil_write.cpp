/*
 * Writes the canonical texts of civil values into a caller's string. append_datetime composes
 * append_date and append_time, every field goes through append_digits with zero padding, and the
 * *_text functions run an appender on a new string.
 */
#include "datetime/text/civil_write.h"

#include "datetime/text/digits.h"

namespace quilm::datetime {

using text::append_digits;

void append_date(std::string& out, const Date& d) {
  if (d.year < 0) {
    out += '-';
    // The year is widened before negation; -44 is written "-000044".
    append_digits(out, static_cast<uint64_t>(-int64_t{d.year}), 6);
  } else {
    append_digits(out, static_cast<uint64_t>(d.year), 4);
  }
  out += '-';
  append_digits(out, static_cast<uint64_t>(d.month), 2);
  out += '-';
  append_digits(out, static_cast<uint64_t>(d.day), 2);
}

void append_fraction(std::string& out, int32_t nanosecond) {
  char digits[9];
  int n = 0;
  // The nine digits are filled from the right, leading zeros included, then cut after the last
  // non-zero one: 1500 is "000001500" and is written "0000015"; 500000000 is written "5".
  for (int32_t v = nanosecond, i = 8; i >= 0; --i, v /= 10) digits[i] = static_cast<char>('0' + v % 10);
  for (int i = 0; i < 9; ++i) {
    if (digits[i] != '0') n = i + 1;
  }
  out.append(digits, n);
}

void append_time(std::string& out, const Time& t) {
  append_digits(out, static_cast<uint64_t>(t.hour), 2);
  out += ':';
  append_digits(out, static_cast<uint64_t>(t.minute), 2);
  out += ':';
  append_digits(out, static_cast<uint64_t>(t.second), 2);
  if (t.nanosecond != 0) {
    out += '.';
    append_fraction(out, t.nanosecond);
  }
}

void append_datetime(std::string& out, const DateTime& dt) {
  append_date(out, dt.date);
  out += 'T';
  append_time(out, dt.time);
}

std::string date_text(const Date& d) {
  std::string s;
  append_date(s, d);
  return s;
}

std::string time_text(const Time& t) {
  std::string s;
  append_time(s, t);
  return s;
}

std::string datetime_text(const DateTime& dt) {
  std::string s;
  append_datetime(s, dt);
  return s;
}

}  // namespace quilm::datetime
