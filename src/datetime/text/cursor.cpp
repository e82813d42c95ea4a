/*
 * Out-of-line Cursor members and the failure builders of the parsers. The digit readers advance
 * pos only over digits they accept, read_fraction consumes an optional fraction, and expected and
 * invalid format the messages with the quoted text.
 */
#include "datetime/text/cursor.h"

#include <string>

#include "base/utf8.h"
#include "datetime/text/quote.h"

namespace quilm::datetime::text {

bool Cursor::fixed_digits(int n, int64_t& out) {
  int64_t v = 0;
  for (int i = 0; i < n; ++i) {
    if (!at_digit(i)) return false;
    v = v * 10 + (text[pos + i] - '0');
  }
  // pos moves only after all n digits were checked, so a failure leaves the cursor where it was.
  pos += n;
  out = v;
  return true;
}

bool Cursor::digit_run(uint64_t& out) {
  if (!at_digit()) return false;
  constexpr uint64_t kMax = UINT64_MAX;
  uint64_t v = 0;
  while (at_digit()) {
    const auto d = static_cast<uint64_t>(text[pos++] - '0');
    // Once v would pass UINT64_MAX it is set to that value and stays there, while the rest of the
    // run is still consumed.
    v = v > (kMax - d) / 10 ? kMax : v * 10 + d;
  }
  out = v;
  return true;
}

bool read_fraction(Cursor& c, char alt, Fraction& out, const char*& error) {
  if (c.done() || !(c.peek() == '.' || (alt != '\0' && c.peek() == alt))) return true;
  ++c.pos;
  int digits = 0;
  int64_t v = 0;
  while (c.at_digit()) {
    if (++digits > 9) {
      error = "at most 9 fraction digits";
      return false;
    }
    v = v * 10 + (c.text[c.pos++] - '0');
  }
  if (digits == 0) {
    error = "fraction digits";
    return false;
  }
  // Scales the digits to nanoseconds: ".5" has one digit, so 5 × 10^8 = 500000000.
  for (int i = digits; i < 9; ++i) v *= 10;
  out.present = true;
  out.nanos = v;
  return true;
}

Failure expected(const char* what, const Cursor& c, std::string_view expectation) {
  std::string m = "invalid ";
  m += what;
  m += ' ';
  append_quoted(m, c.text);
  m += ": expected ";
  m += expectation;
  if (c.done()) {
    m += " at the end";
  } else {
    // Steps back to the start of the UTF-8 character at pos, so the quoted rest does not begin
    // mid-character.
    const size_t p = utf8_char_start(c.text, c.pos);
    m += " at ";
    append_quoted(m, c.text.substr(p));
  }
  return Failure{std::move(m)};
}

Failure invalid(const char* what, std::string_view text, std::string_view reason) {
  std::string m = "invalid ";
  m += what;
  m += ' ';
  append_quoted(m, text);
  m += ": ";
  m += reason;
  return Failure{std::move(m)};
}

}  // namespace quilm::datetime::text
