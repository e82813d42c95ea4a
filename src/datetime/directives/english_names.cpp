// Case-insensitive matching of the English names.
#include "datetime/directives/english_names.h"

namespace quilm::datetime {
namespace {

// Only A to Z are folded. Every other byte, including UTF-8 bytes, must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

template <size_t N>
int match(const std::string_view (&names)[N], std::string_view text, size_t& consumed) {
  // All full names are tried before any abbreviation. "June" therefore consumes 4 bytes instead of
  // matching "Jun". Nothing after the match is checked, so "Marchx" takes "March" and leaves the
  // "x".
  for (size_t abbreviated = 0; abbreviated < 2; ++abbreviated) {
    for (size_t i = 0; i < N; ++i) {
      const std::string_view name = abbreviated ? names[i].substr(0, 3) : names[i];
      if (starts_with_ignoring_case(text, name)) {
        consumed = name.size();
        // The return value is the 1-based position in the array, so kWeekdayNames gives ISO
        // weekdays (Monday 1).
        return static_cast<int>(i) + 1;
      }
    }
  }
  return 0;
}

}  // namespace

int match_month_name(std::string_view text, size_t& consumed) { return match(kMonthNames, text, consumed); }
int match_weekday_name(std::string_view text, size_t& consumed) { return match(kWeekdayNames, text, consumed); }

}  // namespace quilm::datetime
