// Every way this system writes a UTC offset as text, and the one reader of
// offsets inside formatted text. The directives (%z %:z %::z %:::z %Q %:Q
// %Z), the zoned display, TZ_NAME and the zoned data text all call these, so
// an offset looks the same wherever it appears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datetime/zone/instant.h"  // kMaxOffsetSeconds

namespace quilm::datetime {

// Offsets are seconds east of UTC.

enum class OffsetStyle {
  // Rounded to whole minutes (30 seconds and more round the magnitude up,
  // the same rounding as the zoned data text); a zero result is "+".
  kCompact,        // %z    "+0530"  "-0800"  "+0000"
  kColon,          // %:z   "+05:30" "-08:00" "+00:00" (the zoned data text's offset)
  // Exact.
  kColonSeconds,   // %::z  "+05:30:00" "-04:56:02"
  kShortest,       // %:::z and the short offset form of TZ_NAME and %Z:
                   //       "+00" for zero, "-08", "+05:30", "+00:30", "-04:56:02"
  kCompactExact,   // %Q    "+0530", seconds appended when non-zero: "-045602"
  kColonExact,     // %:Q   "+05:30", seconds appended when non-zero: "-04:56:02"
};

// Appends the offset written in `style`. Any int32 is accepted (magnitudes
// beyond kMaxOffsetSeconds simply get more hour digits).
void append_offset(std::string& out, int32_t seconds, OffsetStyle style);
std::string offset_text(int32_t seconds, OffsetStyle style);

// Rounds an offset on its magnitude to whole minutes (30 s and more up), as
// kCompact and kColon write it, in seconds: -17762 (-04:56:02) gives -17760.
int32_t round_offset_to_minutes(int32_t offset_seconds);

// The short offset form (kShortest): what TZ_NAME and %Z show for fixed
// offsets and zones without an abbreviation.
inline std::string short_offset(int32_t seconds) { return offset_text(seconds, OffsetStyle::kShortest); }

// Reads an offset at the start of `text`: "Z" or "z" (zero), or a sign, two
// hour digits, then optionally two minute digits and optionally two second
// digits, each optionally preceded by ":" (+05, +0530, +05:30, +05:30:15,
// +053015). Minutes and seconds must be 0..59 and the magnitude at most
// kMaxOffsetSeconds. On success returns the seconds and sets `consumed` to
// the number of bytes read; returns nullopt (consumed untouched) when the
// text does not start with an offset of this shape or its value is out of
// range. A ":" is consumed only when two digits follow it.
std::optional<int32_t> read_offset(std::string_view text, size_t& consumed);

}  // namespace quilm::datetime
