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

// The largest value that twelve digits can spell. %s reads at most 12 digits (max_digits), so its
// range of plus or minus this value matches exactly what can be read, with either sign.
constexpr int64_t kMaxUnixDigitsValue = 999'999'999'999;

using K = Kind;
using S = Slot;
using N = Needs;

// Every row names the fields that differ from the defaults of Directive.
constexpr Directive kTable[] = {
    {.name = "%", .kind = K::kLiteral, .text = "%"},
    {.name = "n", .kind = K::kLiteral, .text = "\n"},
    {.name = "t", .kind = K::kLiteral, .text = "\t"},
    {.name = "Y", .kind = K::kNumber, .slot = S::kYear, .needs = N::kDate, .digits = 4, .pad = '0', .max_digits = 4,
     .is_signed = true, .lo = -9999, .hi = 9999, .param = "year"},
    {.name = "y", .kind = K::kNumber, .slot = S::kYear2, .needs = N::kDate, .digits = 2, .pad = '0',
     .max_digits = 2, .hi = 99, .param = "two-digit year"},
    {.name = "C", .kind = K::kNumber, .slot = S::kCentury, .needs = N::kDate, .digits = 2, .pad = '0',
     .max_digits = 2, .is_signed = true, .lo = -100, .hi = 99, .param = "century"},
    {.name = "G", .kind = K::kNumber, .slot = S::kIsoYear, .needs = N::kDate, .digits = 4, .pad = '0',
     .max_digits = 4, .is_signed = true, .lo = -9999, .hi = 9999, .param = "ISO week-based year"},
    {.name = "g", .kind = K::kNumber, .slot = S::kIsoYear2, .needs = N::kDate, .digits = 2, .pad = '0',
     .max_digits = 2, .hi = 99, .param = "two-digit ISO week-based year"},
    {.name = "m", .kind = K::kNumber, .slot = S::kMonth, .needs = N::kDate, .digits = 2, .pad = '0',
     .max_digits = 2, .lo = 1, .hi = 12, .param = "month"},
    {.name = "B", .kind = K::kMonthName, .slot = S::kMonth, .needs = N::kDate, .lo = 1, .hi = 12, .param = "month"},
    {.name = "b", .kind = K::kMonthName, .slot = S::kMonth, .needs = N::kDate, .variant = 1, .lo = 1, .hi = 12,
     .param = "month"},
    {.name = "h", .kind = K::kMonthName, .slot = S::kMonth, .needs = N::kDate, .variant = 1, .lo = 1, .hi = 12,
     .param = "month"},
    {.name = "d", .kind = K::kNumber, .slot = S::kDay, .needs = N::kDate, .digits = 2, .pad = '0', .max_digits = 2,
     .lo = 1, .hi = 31, .param = "day"},
    {.name = "e", .kind = K::kNumber, .slot = S::kDay, .needs = N::kDate, .digits = 2, .pad = ' ', .max_digits = 2,
     .lo = 1, .hi = 31, .param = "day"},
    {.name = "j", .kind = K::kNumber, .slot = S::kDayOfYear, .needs = N::kDate, .digits = 3, .pad = '0',
     .max_digits = 3, .lo = 1, .hi = 366, .param = "day of year"},
    {.name = "A", .kind = K::kWeekdayName, .slot = S::kWeekdayMon1, .needs = N::kDate, .lo = 1, .hi = 7,
     .param = "weekday"},
    {.name = "a", .kind = K::kWeekdayName, .slot = S::kWeekdayMon1, .needs = N::kDate, .variant = 1, .lo = 1,
     .hi = 7, .param = "weekday"},
    {.name = "u", .kind = K::kNumber, .slot = S::kWeekdayMon1, .needs = N::kDate, .digits = 1, .pad = '0',
     .max_digits = 1, .lo = 1, .hi = 7, .param = "weekday"},
    {.name = "w", .kind = K::kNumber, .slot = S::kWeekdaySun0, .needs = N::kDate, .digits = 1, .pad = '0',
     .max_digits = 1, .hi = 6, .param = "weekday"},
    {.name = "U", .kind = K::kNumber, .slot = S::kWeekSun, .needs = N::kDate, .digits = 2, .pad = '0',
     .max_digits = 2, .hi = 53, .param = "Sunday-based week"},
    {.name = "W", .kind = K::kNumber, .slot = S::kWeekMon, .needs = N::kDate, .digits = 2, .pad = '0',
     .max_digits = 2, .hi = 53, .param = "Monday-based week"},
    {.name = "V", .kind = K::kNumber, .slot = S::kIsoWeek, .needs = N::kDate, .digits = 2, .pad = '0',
     .max_digits = 2, .lo = 1, .hi = 53, .param = "ISO week"},
    {.name = "q", .kind = K::kNumber, .slot = S::kQuarter, .needs = N::kDate, .digits = 1, .pad = '0',
     .max_digits = 1, .lo = 1, .hi = 4, .param = "quarter", .parses = false},
    {.name = "H", .kind = K::kNumber, .slot = S::kHour, .needs = N::kTime, .digits = 2, .pad = '0', .max_digits = 2,
     .hi = 23, .param = "hour"},
    {.name = "k", .kind = K::kNumber, .slot = S::kHour, .needs = N::kTime, .digits = 2, .pad = ' ', .max_digits = 2,
     .hi = 23, .param = "hour"},
    {.name = "I", .kind = K::kNumber, .slot = S::kHour12, .needs = N::kTime, .digits = 2, .pad = '0',
     .max_digits = 2, .lo = 1, .hi = 12, .param = "12-hour clock hour"},
    {.name = "l", .kind = K::kNumber, .slot = S::kHour12, .needs = N::kTime, .digits = 2, .pad = ' ',
     .max_digits = 2, .lo = 1, .hi = 12, .param = "12-hour clock hour"},
    {.name = "M", .kind = K::kNumber, .slot = S::kMinute, .needs = N::kTime, .digits = 2, .pad = '0',
     .max_digits = 2, .hi = 59, .param = "minute"},
    {.name = "S", .kind = K::kNumber, .slot = S::kSecond, .needs = N::kTime, .digits = 2, .pad = '0',
     .max_digits = 2, .hi = 59, .param = "second"},
    {.name = "f", .kind = K::kFraction, .slot = S::kFraction, .needs = N::kTime, .max_digits = 9, .hi = 999'999'999,
     .param = "fraction"},
    {.name = ".f", .kind = K::kFraction, .slot = S::kFraction, .needs = N::kTime, .variant = 1, .max_digits = 9,
     .hi = 999'999'999, .param = "fraction"},
    {.name = "N", .kind = K::kFraction, .slot = S::kFraction, .needs = N::kTime, .variant = 2, .max_digits = 9,
     .hi = 999'999'999, .param = "fraction"},
    {.name = "P", .kind = K::kMeridiem, .slot = S::kMeridiem, .needs = N::kTime, .hi = 1, .param = "am/pm"},
    {.name = "p", .kind = K::kMeridiem, .slot = S::kMeridiem, .needs = N::kTime, .variant = 1, .hi = 1,
     .param = "am/pm"},
    {.name = "D", .kind = K::kComposite, .needs = N::kDate, .text = "%m/%d/%y"},
    {.name = "F", .kind = K::kComposite, .needs = N::kDate, .text = "%Y-%m-%d"},
    {.name = "T", .kind = K::kComposite, .needs = N::kTime, .text = "%H:%M:%S"},
    {.name = "R", .kind = K::kComposite, .needs = N::kTime, .text = "%H:%M"},
    {.name = "c", .kind = K::kComposite, .needs = N::kDateTime, .parses = false, .text = "%Y M%m %-d, %a %H:%M:%S"},
    {.name = "x", .kind = K::kComposite, .needs = N::kDate, .parses = false, .text = "%Y M%m %-d"},
    {.name = "X", .kind = K::kComposite, .needs = N::kTime, .parses = false, .text = "%H:%M:%S"},
    {.name = "r", .kind = K::kComposite, .needs = N::kTime, .parses = false, .text = "%-I:%M:%S %p"},
    {.name = "s", .kind = K::kNumber, .slot = S::kUnixSeconds, .needs = N::kZone, .digits = 1, .pad = '0',
     .max_digits = 12, .is_signed = true, .lo = -kMaxUnixDigitsValue, .hi = kMaxUnixDigitsValue,
     .param = "Unix seconds"},
    {.name = "z", .kind = K::kOffset, .slot = S::kOffset, .needs = N::kZone, .param = "offset"},
    {.name = ":z", .kind = K::kOffset, .slot = S::kOffset, .needs = N::kZone, .variant = 1, .param = "offset"},
    {.name = "::z", .kind = K::kOffset, .slot = S::kOffset, .needs = N::kZone, .variant = 2, .param = "offset"},
    {.name = ":::z", .kind = K::kOffset, .slot = S::kOffset, .needs = N::kZone, .variant = 3, .param = "offset"},
    {.name = "Z", .kind = K::kZoneName, .needs = N::kZone, .parses = false},
    {.name = "Q", .kind = K::kZoneId, .slot = S::kZoneId, .needs = N::kZone, .param = "time zone"},
    {.name = ":Q", .kind = K::kZoneId, .slot = S::kZoneId, .needs = N::kZone, .variant = 1, .param = "time zone"},
};

// Single-letter directives by letter, for the formatting loop.
const std::array<const Directive*, 128>& letter_index() {
  // The index is built once, on the first call, by running the lambda over the whole table.
  static const std::array<const Directive*, 128> index = [] {
    // The braces set all 128 entries to nullptr, so a letter with no single-letter row looks up as
    // nullptr.
    std::array<const Directive*, 128> a{};
    for (const Directive& d : kTable) {
      // Only one-byte names are indexed. ":z", "::z", ":::z", ":Q" and ".f" are found by the
      // linear scan in find_directive. If two rows shared a letter, the later row would take the
      // slot.
      if (d.name.size() == 1) a[static_cast<unsigned char>(d.name[0])] = &d;
    }
    return a;
  }();
  return index;
}

// This is a plain ASCII range test, so its result does not depend on the locale.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// This builds the tail of a format error message. For example, at = 5 gives " at byte 5 of the
// format " followed by a quoted excerpt around that byte.
std::string at_byte_of_format(std::string_view format, size_t at) {
  return " at byte " + std::to_string(at) + " of the format " + quoted_excerpt(format, at);
}

}  // namespace

// A one-byte name goes through the 128-entry index. Any longer name, and the empty name, is
// compared against every row, and no row has an empty name.
const Directive* find_directive(std::string_view name) {
  if (name.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(name[0]);
    // Bytes of 128 and above, such as UTF-8 lead bytes, would fall outside the array, so they
    // return nullptr instead.
    return c < 128 ? letter_index()[c] : nullptr;
  }
  for (const Directive& d : kTable) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

// Only the name gets the "%" prefix, so ":z" becomes "%:z". Flags and width used at the call site
// are not shown.
std::string directive_label(const Directive& d) {
  std::string label = "%";
  label += d.name;
  return label;
}

namespace {

// Flags: "-" "_" "0" choose the padding, "^" upper-cases, "#" swaps the case.
// Returns the byte after them.
size_t read_flags(std::string_view format, size_t i, DirectiveUse& use) {
  // Flags may repeat and may come in any order. A later padding flag replaces an earlier one, so
  // "%_0d" ends with pad_flag '0'. Because '0' is taken here, a width read afterwards never starts
  // with a zero: "%010d" is flag '0' followed by width 10.
  for (; i < format.size(); ++i) {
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
  return i;
}

// A run of digits at format[i] (i moves past it), saturating just above the
// largest accepted value; -1 when there are none.
int64_t read_saturated_number(std::string_view format, size_t& i) {
  // The value -1 means "no digits", which tells an absent width apart from a given one.
  int64_t number = -1;
  for (; i < format.size() && is_digit(format[i]); ++i) {
    number = (number < 0 ? 0 : number) * 10 + (format[i] - '0');
    // The cap of 100,000 lies above both kMaxWidth (255) and the largest precision (9). Any run of
    // digits, even twenty nines, therefore stays in range and is then refused by the width or
    // precision check instead of overflowing int64.
    if (number > 100'000) number = 100'000;
  }
  return number;
}

// What follows the flags and the width: up to three colons, or "." and an
// optional precision, then the letter.
struct Key {
  const Directive* directive = nullptr;  // nullptr: no such directive
  size_t letter = 0;                     // byte of the letter (the end when missing)
  // This is true when a "." came right after the width, with no colons before it. Only ".f" is a
  // dotted name, so a dot on any other letter gives no directive.
  bool dot = false;
  // The digits after the "."; -1 when there are none, as in "%.f".
  int64_t precision = -1;
};

// The name is assembled in a small buffer. The longest form that is read is four colons with no
// letter, and the longest real name is ":::z" (4 bytes), so six bytes always suffice.
Key read_key(std::string_view format, size_t i) {
  Key key;
  char name[6];
  size_t length = 0;
  // Up to four colons are taken. A fourth colon leaves no room for the letter, so "::::z" matches
  // no entry and is reported as invalid.
  for (; i < format.size() && format[i] == ':' && length < 4; ++i) name[length++] = ':';
  if (i < format.size() && format[i] == '.' && length == 0) {
    key.dot = true;
    name[length++] = '.';
    ++i;
    // For example, "%.3f" gives precision 3 and "%.f" gives -1.
    key.precision = read_saturated_number(format, i);
  }
  // The letter's position is recorded even at the end of the format. This lets unknown_directive
  // tell "incomplete" from "invalid", and lets read_directive set end.
  key.letter = i;
  if (i < format.size() && length < 4) {
    name[length++] = format[i];
    // Only a single byte is appended. A multi-byte UTF-8 character's lead byte is at least 128,
    // and find_directive rejects it.
    key.directive = find_directive(std::string_view(name, length));
  }
  return key;
}

// "invalid directive '%K'" (or "incomplete" at the end of the format), showing
// what was read up to and including the offending character.
Failure unknown_directive(std::string_view format, size_t at, size_t letter) {
  const size_t n = format.size();
  // The shown text runs through the whole UTF-8 character at the letter, or to the end of the
  // format when the format stops first.
  size_t shown_end = letter < n ? letter + utf8_char_length(format, letter) : n;
  std::string shown;
  // Anything longer than 24 bytes, such as "%" followed by thirty digits and "K", is shown as its
  // first 20 bytes, then "...", then its last 4 bytes.
  if (shown_end - at > 24) {
    append_escaped(shown, format.substr(at, 20));
    shown += "...";
    append_escaped(shown, format.substr(shown_end - 4 > at + 20 ? shown_end - 4 : at + 20, 4));
  } else {
    append_escaped(shown, format.substr(at, shown_end - at));
  }
  // When the letter position equals the format's size, the format ended after "%", its flags,
  // width or colons ("%", "%5", "%:"), so the message says "incomplete".
  const char* what = letter < n ? "invalid directive '" : "incomplete directive '";
  return Failure{what + shown + "'" + at_byte_of_format(format, at)};
}

// A fraction's precision (given as its width, or after "."), else the width:
// checked against their ranges and stored in `use`.
std::optional<Failure> set_width_or_precision(std::string_view format, const Key& key, int64_t number,
                                              DirectiveUse& use) {
  const Directive& d = *key.directive;
  const size_t at = use.begin;
  // For %f, %.f and %N the width digits are the precision, so "%3f" means three digits. A width is
  // refused only when it comes together with a dot: "%5.3f" fails, while "%.3f" is fine.
  if (d.kind == Kind::kFraction) {
    if (key.dot && number >= 0) {
      return Failure{"a width cannot be given to " + directive_label(d) + at_byte_of_format(format, at)};
    }
    // "%0f" reads as precision zero (refused) rather than as a padding flag,
    // which a fraction would ignore.
    const int64_t p = key.dot ? key.precision : number < 0 && use.pad_flag == '0' ? 0 : number;
    if (p == 0 || p > 9) {
      return Failure{"the precision of " + directive_label(d) + at_byte_of_format(format, at) + " must be 1 to 9"};
    }
    use.precision = static_cast<int>(p);
    return std::nullopt;
  }
  // number is at most 100,000 after saturation, so a width such as 300 ends up here and is
  // refused.
  if (number > kMaxWidth) {
    return Failure{"the width of " + directive_label(d) + at_byte_of_format(format, at) +
                   " exceeds the maximum of " + std::to_string(kMaxWidth)};
  }
  use.width = static_cast<int>(number);
  // Zero is stored as -1 ("not given"), the same as an absent width.
  if (use.width == 0) use.width = -1;
  return std::nullopt;
}

}  // namespace


// use is reset first. On an unknown directive only begin is set and directive stays nullptr. When
// the width or precision fails, directive and end are already filled in. The caller must pass an
// at where format[at] is '%'.
std::optional<Failure> read_directive(std::string_view format, size_t at, DirectiveUse& use) {
  use = DirectiveUse{};
  use.begin = at;
  // The steps run in a fixed order: flags, then width digits, then colons or dot, then the letter.
  // Each step starts where the previous one stopped.
  size_t i = read_flags(format, at + 1, use);
  const int64_t number = read_saturated_number(format, i);
  const Key key = read_key(format, i);
  if (key.directive == nullptr) return unknown_directive(format, at, key.letter);
  use.directive = key.directive;
  // The letter is always one byte, so the directive use ends one byte after it.
  use.end = key.letter + 1;
  return set_width_or_precision(format, key, number, use);
}

}  // namespace quilm::datetime
