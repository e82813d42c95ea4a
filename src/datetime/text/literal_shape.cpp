/*
 * Byte tests that filter cell texts before the full parsers run; each test checks length and fixed
 * positions first, and digits_at tests a half-open range.
 */
#include "datetime/text/literal_shape.h"

namespace quilm::datetime {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

bool digits_at(std::string_view s, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (!digit(s[i])) return false;
  }
  return true;
}

}  // namespace

bool looks_like_datetime(std::string_view s) {
  // The size test comes first, so the && chain never indexes past the end; only an uppercase "T"
  // at byte 10 passes.
  return s.size() >= 16 && s[4] == '-' && s[7] == '-' && s[10] == 'T' && s.find('[') == std::string_view::npos &&
         digits_at(s, 0, 4) && digits_at(s, 5, 7) && digits_at(s, 8, 10);
}

bool looks_like_date(std::string_view s) {
  return s.size() == 10 && s[4] == '-' && s[7] == '-' && digits_at(s, 0, 4) && digits_at(s, 5, 7) &&
         digits_at(s, 8, 10);
}

bool looks_like_time(std::string_view s) {
  if (s.size() < 5 || s.size() > 18 || s[2] != ':') return false;
  for (char c : s) {
    if (!digit(c) && c != ':' && c != '.') return false;
  }
  return true;
}

bool looks_like_span(std::string_view s) {
  if (s.empty()) return false;
  const char first = s[0];
  if (first == '+' || first == '-' || first == 'P' || first == 'p') return true;
  if (!digit(first)) return false;
  // The search starts after the first digit and lists lowercase letters only: "3d" passes, while
  // "3D" and "12" do not.
  return s.find_first_of("dhmswy", 1) != std::string_view::npos;
}

}  // namespace quilm::datetime
