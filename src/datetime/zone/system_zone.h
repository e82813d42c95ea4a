// The operating system's current time zone and clock, read afresh at every
// call (NOW and TODAY re-read them on every evaluation). The zone is, in
// this order: the TZ environment variable when it names a zone of the
// database (an IANA identifier, optionally after ":", or a path into the
// zoneinfo directory); else the zone /etc/localtime links to; else the
// undetermined zone (TimeZone::unknown()).
#pragma once

#include "datetime/zone/instant.h"
#include "datetime/zone/time_zone.h"

namespace quilm::datetime {

TimeZone system_zone();

// The current instant from the system's real-time clock.
Instant now_instant();

}  // namespace quilm::datetime
