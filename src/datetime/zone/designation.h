// Reading a time zone from text, as the functions that take a zone argument
// and the jtimezone data text do, and writing the jtimezone data text.
// A designation is tried in three steps, first match wins:
//   1. "Z" or "UTC" (exact case): the UTC zone;
//   2. a fixed offset "+HH", "+HHMM" or "+HH:MM" (or "-"), whose two-byte
//      fields are read as unsigned decimals (a "+" inside a field is taken
//      as its sign, so "-+5:30" reads) and only their total is bounded:
//      "+0090" is +01:30 and "+05:60" is +06:00; zero is UTC; an offset
//      beyond ±93599 seconds ("+25:60") is no offset, and the text falls
//      through to step 3;
//   3. an IANA identifier, looked up ignoring ASCII case.
#pragma once

#include <string>
#include <string_view>

#include "datetime/result.h"
#include "datetime/zone/time_zone.h"

namespace quilm::datetime {

// The zone a designation names. A failed lookup gives TimeZone::iana's
// message ("unknown time zone identifier '...'"). Allocation-free on success.
Result<TimeZone> parse_designation(std::string_view text);

// The jtimezone data text: "UTC"; a fixed offset as sign, two-digit hours,
// ":", two-digit minutes with hours = |s| / 3600 and minutes = |s| % 3600 / 60
// ("+05:30", "-08:00"), followed by ":" and two-digit seconds only when the
// offset has a seconds part ("+05:30:45"; text never makes such a zone, but
// a parsed %::z offset can, and dropping its seconds would name another
// zone); an IANA zone's identifier. The undetermined zone writes
// "Etc/Unknown" (no function makes a jtimezone of it).
std::string format_timezone(const TimeZone& zone);
void append_timezone(std::string& out, const TimeZone& zone);

// Reads a jtimezone data text back: the designation rules above, plus the
// "±HH:MM:SS" form format_timezone writes for offsets with seconds.
Result<TimeZone> parse_timezone(std::string_view data);

}  // namespace quilm::datetime
