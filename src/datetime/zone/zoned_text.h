// The jzoned data text (RFC 9557) and its reader:
//   2026-04-02T14:30:00-04:00[America/New_York]
//   2026-04-02T18:30:00+00:00[UTC]
//   2026-04-02T09:00:00+05:30[+05:30]
//   2026-04-02T18:30:00Z[Etc/Unknown]       (the undetermined zone)
// The offset is rounded on its magnitude to whole minutes, 30 seconds and
// more rounding up (-04:56:02 is written -04:56); a zero offset is +00:00.
#pragma once

#include <string>
#include <string_view>

#include "datetime/result.h"
#include "datetime/zone/zoned.h"

namespace quilm::datetime {

// The canonical data text of a zoned value.
std::string format_zoned(const Zoned& z);
void append_zoned(std::string& out, const Zoned& z);

// The cheap shape test of a jzoned literal: at least 20 bytes, bytes 4 and 7
// are "-", byte 10 is "T", a "[" somewhere and "]" as the last byte.
bool looks_like_zoned_literal(std::string_view text);

// The full reader (no shape test): a date-time (date "YYYY-MM-DD", or a sign
// and six year digits; "T"; hours and minutes, optional seconds, optional
// "." and 1 to 9 fraction digits), an optional offset ("Z", or a sign and
// HH, HH:MM, HH:MM:SS, HHMM or HHMMSS), then one bracketed time-zone
// annotation (optionally flagged critical with "!"): a time-zone text as
// parse_timezone reads it (IANA identifier, "UTC", numeric offset), or
// "Etc/Unknown" for the undetermined zone; "Z" is refused there.
//  - An offset must be the zone's offset for that civil time: written with
//    whole minutes it must equal that offset rounded as format_zoned rounds
//    it, written with seconds exactly; a civil time in a fold picks the
//    instant whose offset matches; a civil time in a gap matches none.
//  - Without an offset the civil time is resolved with "compatible".
//  - "Z" fixes the instant in UTC; the value is that instant in the zone.
// Allocation-free on success. Failures name the text and what was wrong;
// field range violations give the calendar's "out of range: " messages.
Result<Zoned> parse_zoned(std::string_view text);

}  // namespace quilm::datetime
