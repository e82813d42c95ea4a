// Turning what a format-driven zoned parse found (ZonedParts: a civil
// date-time and/or a Unix time, an identifier and/or an offset) into one
// zoned value. Shared by jzoned's parse_with and PARSE_ZONED.
#pragma once

#include "datetime/directives/parse.h"
#include "datetime/result.h"
#include "datetime/zone/zoned.h"

namespace quilm::datetime {

// The zone: the identifier when one was read (parse_timezone's forms: "UTC",
// "Z", offsets, IANA identifiers ignoring case; "Etc/Unknown" is the
// undetermined zone), else the offset as a fixed zone (zero is UTC). The
// identifier wins; an offset read beside it must agree with the zone.
// The instant: the Unix time when one was read (a civil date-time beside it
// must be what that instant is in the zone, an offset beside it the zone's
// offset then); else the civil date-time resolved with the offset when one
// was read (it picks the instant of a fold; whole minutes match the zone's
// offset rounded to minutes, an offset with seconds must match exactly), else
// with "compatible".
// Failures: the zone lookup's message; "offset -05:00 does not match
// America/New_York at ..." (zoned.h) for a civil date-time; "the date-time
// 2026-04-02T10:00:00 does not agree with the Unix time 0, which is
// 1970-01-01T00:00:00 in UTC"; "offset +01:00 does not agree with the Unix
// time 0, at which UTC has the offset +00:00"; "out of range: " messages
// for instants outside the supported years.
Result<Zoned> resolve_zoned_parts(const ZonedParts& parts);

}  // namespace quilm::datetime
