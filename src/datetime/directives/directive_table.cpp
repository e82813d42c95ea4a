// The directive table and the grammar of one directive use:
//   "%" flags* width? ":"{0,3} ("." precision?)? letter
// Flags are "-" "_" "0" "^" "#"; for %f and %N the width's digits are the
// precision. Widths are read with saturation so that any number of digits is
// safe, then checked against kMaxWidth.
#include "datetime/directives/directive_table.h"

#include <array>
#include <string>

#include "base/utf8.h"
#include "datetime/text/quote.h"

namespace quilm::datetime {
namespace {

constexpr int64_t kMaxUnixDigitsValue = 999'999'999'999;

using K = Kind;
using S = Slot;
using N = Needs;

// name, kind, slot, needs, variant, digits, pad, max_digits, signed, lo, hi, param, parses, text
constexpr Directive kTable[] = {
    {"%", K::kLiteral, S::kNone, N::kNothing, 0, 0, 0, 0, false, 0, 0, "", true, "%"},
    {"n", K::kLiteral, S::kNone, N::kNothing, 0, 0, 0, 0, false, 0, 0, "", true, "\n"},
    {"t", K::kLiteral, S::kNone, N::kNothing, 0, 0, 0, 0, false, 0, 0, "", true, "\t"},
    {"Y", K::kNumber, S::kYear, N::kDate, 0, 4, '0', 4, true, -9999, 9999, "year", true, ""},
    {"y", K::kNumber, S::kYear2, N::kDate, 0, 2, '0', 2, false, 0, 99, "two-digit year", true, ""},
    {"C", K::kNumber, S::kCentury, N::kDate, 0, 2, '0', 2, true, -100, 99, "century", true, ""},
    {"G", K::kNumber, S::kIsoYear, N::kDate, 0, 4, '0', 4, true, -9999, 9999, "ISO week-based year", true, ""},
    {"g", K::kNumber, S::kIsoYear2, N::kDate, 0, 2, '0', 2, false, 0, 99, "two-digit ISO week-based year", true, ""},
    {"m", K::kNumber, S::kMonth, N::kDate, 0, 2, '0', 2, false, 1, 12, "month", true, ""},
    {"B", K::kMonthName, S::kMonth, N::kDate, 0, 0, 0, 0, false, 1, 12, "month", true, ""},
    {"b", K::kMonthName, S::kMonth, N::kDate, 1, 0, 0, 0, false, 1, 12, "month", true, ""},
    {"h", K::kMonthName, S::kMonth, N::kDate, 1, 0, 0, 0, false, 1, 12, "month", true, ""},
    {"d", K::kNumber, S::kDay, N::kDate, 0, 2, '0', 2, false, 1, 31, "day", true, ""},
    {"e", K::kNumber, S::kDay, N::kDate, 0, 2, ' ', 2, false, 1, 31, "day", true, ""},
    {"j", K::kNumber, S::kDayOfYear, N::kDate, 0, 3, '0', 3, false, 1, 366, "day of year", true, ""},
    {"A", K::kWeekdayName, S::kWeekdayMon1, N::kDate, 0, 0, 0, 0, false, 1, 7, "weekday", true, ""},
    {"a", K::kWeekdayName, S::kWeekdayMon1, N::kDate, 1, 0, 0, 0, false, 1, 7, "weekday", true, ""},
    {"u", K::kNumber, S::kWeekdayMon1, N::kDate, 0, 1, '0', 1, false, 1, 7, "weekday", true, ""},
    {"w", K::kNumber, S::kWeekdaySun0, N::kDate, 0, 1, '0', 1, false, 0, 6, "weekday", true, ""},
    {"U", K::kNumber, S::kWeekSun, N::kDate, 0, 2, '0', 2, false, 0, 53, "Sunday-based week", true, ""},
    {"W", K::kNumber, S::kWeekMon, N::kDate, 0, 2, '0', 2, false, 0, 53, "Monday-based week", true, ""},
    {"V", K::kNumber, S::kIsoWeek, N::kDate, 0, 2, '0', 2, false, 1, 53, "ISO week", true, ""},
    {"q", K::kNumber, S::kQuarter, N::kDate, 0, 1, '0', 1, false, 1, 4, "quarter", false, ""},
    {"H", K::kNumber, S::kHour, N::kTime, 0, 2, '0', 2, false, 0, 23, "hour", true, ""},
    {"k", K::kNumber, S::kHour, N::kTime, 0, 2, ' ', 2, false, 0, 23, "hour", true, ""},
    {"I", K::kNumber, S::kHour12, N::kTime, 0, 2, '0', 2, false, 1, 12, "12-hour clock hour", true, ""},
    {"l", K::kNumber, S::kHour12, N::kTime, 0, 2, ' ', 2, false, 1, 12, "12-hour clock hour", true, ""},
    {"M", K::kNumber, S::kMinute, N::kTime, 0, 2, '0', 2, false, 0, 59, "minute", true, ""},
    {"S", K::kNumber, S::kSecond, N::kTime, 0, 2, '0', 2, false, 0, 59, "second", true, ""},
    {"f", K::kFraction, S::kFraction, N::kTime, 0, 0, 0, 9, false, 0, 999'999'999, "fraction", true, ""},
    {".f", K::kFraction, S::kFraction, N::kTime, 1, 0, 0, 9, false, 0, 999'999'999, "fraction", true, ""},
    {"N", K::kFraction, S::kFraction, N::kTime, 2, 0, 0, 9, false, 0, 999'999'999, "fraction", true, ""},
    {"P", K::kMeridiem, S::kMeridiem, N::kTime, 0, 0, 0, 0, false, 0, 1, "am/pm", true, ""},
    {"p", K::kMeridiem, S::kMeridiem, N::kTime, 1, 0, 0, 0, false, 0, 1, "am/pm", true, ""},
    {"D", K::kComposite, S::kNone, N::kDate, 0, 0, 0, 0, false, 0, 0, "", true, "%m/%d/%y"},
    {"F", K::kComposite, S::kNone, N::kDate, 0, 0, 0, 0, false, 0, 0, "", true, "%Y-%m-%d"},
    {"T", K::kComposite, S::kNone, N::kTime, 0, 0, 0, 0, false, 0, 0, "", true, "%H:%M:%S"},
    {"R", K::kComposite, S::kNone, N::kTime, 0, 0, 0, 0, false, 0, 0, "", true, "%H:%M"},
    {"c", K::kComposite, S::kNone, N::kDateTime, 0, 0, 0, 0, false, 0, 0, "", false, "%Y M%m %-d, %a %H:%M:%S"},
    {"x", K::kComposite, S::kNone, N::kDate, 0, 0, 0, 0, false, 0, 0, "", false, "%Y M%m %-d"},
    {"X", K::kComposite, S::kNone, N::kTime, 0, 0, 0, 0, false, 0, 0, "", false, "%H:%M:%S"},
    {"r", K::kComposite, S::kNone, N::kTime, 0, 0, 0, 0, false, 0, 0, "", false, "%-I:%M:%S %p"},
    {"s", K::kNumber, S::kUnixSeconds, N::kZone, 0, 1, '0', 12, true, -kMaxUnixDigitsValue, kMaxUnixDigitsValue,
     "Unix seconds", true, ""},
    {"z", K::kOffset, S::kOffset, N::kZone, 0, 0, 0, 0, false, 0, 0, "offset", true, ""},
    {":z", K::kOffset, S::kOffset, N::kZone, 1, 0, 0, 0, false, 0, 0, "offset", true, ""},
    {"::z", K::kOffset, S::kOffset, N::kZone, 2, 0, 0, 0, false, 0, 0, "offset", true, ""},
    {":::z", K::kOffset, S::kOffset, N::kZone, 3, 0, 0, 0, false, 0, 0, "offset", true, ""},
    {"Z", K::kZoneName, S::kNone, N::kZone, 0, 0, 0, 0, false, 0, 0, "", false, ""},
    {"Q", K::kZoneId, S::kZoneId, N::kZone, 0, 0, 0, 0, false, 0, 0, "time zone", true, ""},
    {":Q", K::kZoneId, S::kZoneId, N::kZone, 1, 0, 0, 0, false, 0, 0, "time zone", true, ""},
};

// Single-letter directives by letter, for the formatting loop.
const std::array<const Directive*, 128>& letter_index() {
  static const std::array<const Directive*, 128> index = [] {
    std::array<const Directive*, 128> a{};
    for (const Directive& d : kTable) {
      if (d.name.size() == 1) a[static_cast<unsigned char>(d.name[0])] = &d;
    }
    return a;
  }();
  return index;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string at_byte_of_format(std::string_view format, size_t at) {
  return " at byte " + std::to_string(at) + " of the format " + quoted_excerpt(format, at);
}

}  // namespace

const Directive* find_directive(std::string_view name) {
  if (name.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(name[0]);
    return c < 128 ? letter_index()[c] : nullptr;
  }
  for (const Directive& d : kTable) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

std::string directive_label(const Directive& d) {
  std::string label = "%";
  label += d.name;
  return label;
}

std::optional<Failure> read_directive(std::string_view format, size_t at, DirectiveUse& use) {
  use = DirectiveUse{};
  use.begin = at;
  size_t i = at + 1;
  const size_t n = format.size();
  for (; i < n; ++i) {
    const char c = format[i];
    if (c == '-' || c == '_' || c == '0') {
      use.pad_flag = c;
    } else if (c == '^') {
      use.upper = true;
    } else if (c == '#') {
      use.swap = true;
    } else {
      break;
    }
  }
  int64_t number = -1;  // saturates just above the largest accepted value
  for (; i < n && is_digit(format[i]); ++i) {
    number = (number < 0 ? 0 : number) * 10 + (format[i] - '0');
    if (number > 100'000) number = 100'000;
  }
  char key[6];
  size_t key_len = 0;
  for (; i < n && format[i] == ':' && key_len < 4; ++i) key[key_len++] = ':';
  bool dot = false;
  int64_t precision = -1;
  if (i < n && format[i] == '.' && key_len == 0) {
    dot = true;
    key[key_len++] = '.';
    for (++i; i < n && is_digit(format[i]); ++i) {
      precision = (precision < 0 ? 0 : precision) * 10 + (format[i] - '0');
      if (precision > 100'000) precision = 100'000;
    }
  }
  const Directive* d = nullptr;
  if (i < n && key_len < 4) {
    key[key_len++] = format[i];
    d = find_directive(std::string_view(key, key_len));
  }
  if (d == nullptr) {
    // Show what was read, up to and including the offending character.
    size_t shown_end = i < n ? i + utf8_char_length(format, i) : n;
    std::string shown;
    if (shown_end - at > 24) {
      append_escaped(shown, format.substr(at, 20));
      shown += "...";
      append_escaped(shown, format.substr(shown_end - 4 > at + 20 ? shown_end - 4 : at + 20, 4));
    } else {
      append_escaped(shown, format.substr(at, shown_end - at));
    }
    const char* what = i < n ? "invalid directive '" : "incomplete directive '";
    return Failure{what + shown + "'" + at_byte_of_format(format, at)};
  }
  use.directive = d;
  use.end = i + 1;
  if (d->kind == Kind::kFraction) {
    if (dot && number >= 0) {
      return Failure{"a width cannot be given to " + directive_label(*d) + at_byte_of_format(format, at)};
    }
    // "%0f" reads as precision zero (refused) rather than as a padding flag,
    // which a fraction would ignore.
    const int64_t p = dot ? precision : number < 0 && use.pad_flag == '0' ? 0 : number;
    if (p == 0 || p > 9) {
      return Failure{"the precision of " + directive_label(*d) + at_byte_of_format(format, at) + " must be 1 to 9"};
    }
    use.precision = static_cast<int>(p);
    return std::nullopt;
  }
  if (number > kMaxWidth) {
    return Failure{"the width of " + directive_label(*d) + at_byte_of_format(format, at) +
                   " exceeds the maximum of " + std::to_string(kMaxWidth)};
  }
  use.width = static_cast<int>(number);
  if (use.width == 0) use.width = -1;
  return std::nullopt;
}

}  // namespace quilm::datetime
