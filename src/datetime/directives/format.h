// Formatting of date-time values with strftime-style directives (FORMAT, the
// jzoned display). The directive language is this system's own interface;
// its single table (directive_table.h) also drives parsing (parse.h), so a
// directive reads back what it writes. Written here rather than on the C
// library's strftime/strptime or absl::FormatTime because those depend on the
// locale and time_t, stop at years 0..9999 or pad them differently, and have
// no %Q, %:::z, precisions or a reader that shares the writer's table.
//
// A directive is "%", then any number of flags, an optional decimal width,
// then the letter:
//   flags  "-" no padding, "_" pad with spaces, "0" pad with zeros,
//          "^" upper-case the text, "#" swap the case of every letter
//   width  pads to at least that many bytes (numbers with the pad character,
//          texts with spaces, or zeros under "0"); at most kMaxWidth
//          (directive_table.h)
// %f and %N take a precision (1..9 digits) in the width's place: %3f, %3N.
// %.f writes "." and the fraction when it is non-zero; %.3f always writes
// "." and exactly three digits. Fractions are truncated, never rounded.
// %:z %::z %:::z and %:Q are spelled with colons before the letter.
//
// Directives and what they need from the value:
//   date: %Y %y %C %G %g %m %B %b %h %d %e %j %A %a %u %w %U %W %V %q %D %F %x
//   time: %H %k %I %l %M %S %f %.f %N %P %p %T %R %X %r
//   date and time: %c
//   zone (jzoned only): %s %z %:z %::z %:::z %Z %Q %:Q
//   nothing: %% %n %t
// Numbers of negative years: %Y "-" then the magnitude padded to four digits
// (-0044); %C and %y are the floored century and the year modulo 100, so
// that %C%y gives the year back (-44: "-01" and "56").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datetime/calendar/civil.h"
#include "datetime/result.h"

namespace quilm::datetime {

// A formatted text never grows beyond this; longer results fail.
inline constexpr size_t kMaxFormattedBytes = size_t{1} << 20;

// The zone of a jzoned value at its instant, as the directives need it (plain
// data, so that formatting does not depend on the zone database). The views
// must outlive the call.
struct FormatZone {
  enum class Kind : uint8_t { kUtc, kFixedOffset, kIana, kUndetermined };
  Kind kind = Kind::kUtc;
  int32_t offset_seconds = 0;     // east of UTC, at the instant
  std::string_view abbreviation;  // in force at the instant (EDT); may be empty
  std::string_view identifier;    // IANA identifier as the database spells it; empty if none
  int64_t unix_seconds = 0;       // the instant in whole seconds, the fraction dropped toward zero
};

// What a value supplies to the directives: a jdate has a date, a jtime a
// time, a jdatetime both, a jzoned both (the civil fields seen in its zone)
// and the zone. `type_name` names the value in messages.
struct FormatInput {
  std::optional<Date> date;
  std::optional<Time> time;
  std::optional<FormatZone> zone;
  std::string_view type_name;  // "jdate", "jtime", "jdatetime", "jzoned"
};

// Renders `value` with `format`. Failures (messages are exact; F stands for
// the quoted format, at most 40 bytes of it around the directive):
//   "invalid directive '%K' at byte 3 of the format F" (also a stray ":" or ".")
//   "incomplete directive '%' at byte 10 of the format F" ("%" at the end)
//   "%H needs a time of day, which a jdate does not have"
//   "%Y needs a date, which a jtime does not have"
//   "%z needs a time zone, which a jdatetime does not have"
//   "the width of %Y at byte 0 of the format F exceeds the maximum of 255"
//   "the precision of %f at byte 0 of the format F must be 1 to 9"
//   "a width cannot be given to %.f at byte 0 of the format F" (%5.3f)
//   "the formatted text would exceed 1048576 bytes"
// The %Z text: the abbreviation for an IANA zone that has one, "UTC" for the
// UTC zone, otherwise the short offset form (offset_text.h). %Q: the
// identifier; "UTC" for the UTC zone, "Etc/Unknown" for the undetermined zone
// without an identifier, otherwise the offset (%Q "+0530", %:Q "+05:30").
Result<std::string> format_with(std::string_view format, const FormatInput& value);

// Convenience: the jzoned display, "%Y-%m-%d %H:%M:%S %Z".
inline constexpr std::string_view kZonedDisplayFormat = "%Y-%m-%d %H:%M:%S %Z";

}  // namespace quilm::datetime
