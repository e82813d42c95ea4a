// The one table of directives. Formatting (format.cpp) and parsing
// (field_reader.cpp) both look directives up here and act on the same entry:
// the field a directive writes is the field it reads, with the same digits,
// padding, names and range, so a directive cannot mean one thing when written
// and another when read. The grammar of a directive use (flags, width,
// colons, precision) is read here too, once for both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "datetime/result.h"

namespace quilm::datetime {

// The fields of a value that directives write and read. Several directives
// may share one field (%d and %e; %B %b %h and %m; %u %a %A).
enum class Slot : uint8_t {
  kNone,
  // Date fields.
  kYear,
  kYear2,        // year modulo 100 (%y)
  kCentury,      // floored year / 100 (%C)
  kIsoYear,
  kIsoYear2,
  kMonth,
  kDay,
  kDayOfYear,
  kWeekdayMon1,  // Monday 1 .. Sunday 7 (%u and the weekday names)
  kWeekdaySun0,  // Sunday 0 .. Saturday 6 (%w)
  kWeekSun,      // %U
  kWeekMon,      // %W
  kIsoWeek,
  kQuarter,
  // Time fields.
  kHour,
  kHour12,
  kMeridiem,  // 0 am, 1 pm
  kMinute,
  kSecond,
  kFraction,  // nanoseconds
  // Zone fields.
  kUnixSeconds,
  kOffset,
  kZoneId,
  kCount,
};
inline constexpr size_t kSlotCount = static_cast<size_t>(Slot::kCount);
constexpr bool is_date_slot(Slot s) { return s >= Slot::kYear && s <= Slot::kQuarter; }
constexpr bool is_time_slot(Slot s) { return s >= Slot::kHour && s <= Slot::kFraction; }

enum class Kind : uint8_t {
  kNumber,       // a decimal field with natural width and padding
  kMonthName,    // variant 0 full, 1 abbreviated
  kWeekdayName,  // variant 0 full, 1 abbreviated
  kMeridiem,     // variant 0 "am"/"pm", 1 "AM"/"PM"
  kFraction,     // variant 0 %f, 1 %.f, 2 %N
  kComposite,    // `text` is the expansion (never itself composite)
  kLiteral,      // `text` is written and matched
  kOffset,       // variant = number of colons (0..3)
  kZoneName,     // %Z
  kZoneId,       // %Q, variant 1 for %:Q
};

// What a directive needs from the value.
enum class Needs : uint8_t { kNothing, kDate, kTime, kDateTime, kZone };

struct Directive {
  std::string_view name;  // after "%" without flags or width: "Y", ":z", ".f"
  Kind kind;
  Slot slot = Slot::kNone;
  Needs needs = Needs::kNothing;
  uint8_t variant = 0;
  uint8_t digits = 0;      // numbers: natural width
  char pad = 0;            // numbers: natural padding, '0' or ' '
  uint8_t max_digits = 0;  // numbers: most digits read
  bool is_signed = false;  // numbers: may be negative
  int64_t lo = 0;          // numbers: the range accepted when read
  int64_t hi = 0;
  const char* param = "";  // the field's name in messages
  bool parses = true;      // false: formatting only
  std::string_view text;   // composites: the expansion; literals: the text
};

// The entry named `name` ("Y", ":z", ".f"), or nullptr.
const Directive* find_directive(std::string_view name);

// The widest width a directive use may ask for.
inline constexpr int kMaxWidth = 255;

// One use of a directive in a format.
struct DirectiveUse {
  const Directive* directive = nullptr;
  char pad_flag = 0;   // 0, '-', '_' or '0'
  bool upper = false;  // "^"
  bool swap = false;   // "#"
  int width = -1;      // -1 when not given; 1..kMaxWidth
  int precision = -1;  // %f %.f %N only; -1 when not given; 1..9
  size_t begin = 0;    // byte of the "%"
  size_t end = 0;      // byte after the letter
};

// Reads the directive whose "%" is format[at]. Fails on an unknown or
// incomplete directive, a width beyond kMaxWidth, a precision outside 1..9.
std::optional<Failure> read_directive(std::string_view format, size_t at, DirectiveUse& use);

// "%Y", "%:z", "%.f": the directive's canonical spelling for messages.
std::string directive_label(const Directive& d);

}  // namespace quilm::datetime
