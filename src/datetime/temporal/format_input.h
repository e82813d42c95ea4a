// What the directive engine needs from a read-back value (FormatInput): the
// civil fields and, for a zoned value, its zone at its instant. Shared by the
// jzoned display and FORMAT, so both see a value the same way.
#pragma once

#include <optional>

#include "datetime/directives/format.h"
#include "datetime/temporal/temporal.h"

namespace quilm::datetime {

// The zone of a zoned value at its instant: kind, offset, abbreviation in
// force (static storage), identifier (the zone table's spelling), Unix
// seconds floored. The views stay valid for the life of the process.
FormatZone format_zone(const Zoned& z);

// A jdate gives a date, a jtime a time, a jdatetime both, a jzoned both (as
// seen in its zone) and its zone, each named by its tag; a span or a time
// zone gives nothing.
std::optional<FormatInput> format_input(const Temporal& v);

}  // namespace quilm::datetime
