// A read position in a text for the hand-written parsers of this folder, and
// the failure they give: what was being read, the text (shortened when long)
// and what was expected where. Hand-written because the forms are small and
// fixed, and the data texts are read back on every operation: nothing here
// allocates until a failure message is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datetime/result.h"

namespace quilm::datetime::text {

struct Cursor {
  std::string_view text;
  size_t pos = 0;

  bool done() const { return pos >= text.size(); }
  char peek(size_t ahead = 0) const { return pos + ahead < text.size() ? text[pos + ahead] : '\0'; }
  bool eat(char c) {
    if (done() || text[pos] != c) return false;
    ++pos;
    return true;
  }
  bool at_digit(size_t ahead = 0) const { return pos + ahead < text.size() && is_digit(text[pos + ahead]); }
  // Exactly n digits (n <= 9) into `out`.
  bool fixed_digits(int n, int64_t& out);
  // A run of one or more digits; its value saturates at UINT64_MAX, above
  // every unit's limit.
  bool digit_run(uint64_t& out);
  std::string_view rest() const { return text.substr(pos < text.size() ? pos : text.size()); }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
};

// Reads "." (or `alt`, when not '\0') and 1..=9 fraction digits as
// nanoseconds-of-one (".5" gives 500'000'000). Returns false with `error` set
// when digits are missing or more than nine; true with `present` false when
// the cursor is not at a separator.
struct Fraction {
  bool present = false;
  int64_t nanos = 0;
};
bool read_fraction(Cursor& c, char alt, Fraction& out, const char*& error);

// invalid {what} '{text}': expected {expectation} at '{rest}' (or "at the end").
// User texts are echoed by append_quoted (quote.h); literal tokens inside
// the reasons are in double quotes.
Failure expected(const char* what, const Cursor& c, std::string_view expectation);
// invalid {what} '{text}': {reason}
Failure invalid(const char* what, std::string_view text, std::string_view reason);

}  // namespace quilm::datetime::text
