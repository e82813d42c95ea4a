// The value of each field (Slot) for a given date or time. Formatting writes
// these values; parsing compares the fields it read against the values of the
// date or time it built, so "agrees with the date" means exactly "would be
// written so".
#pragma once

#include <cstdint>

#include "datetime/calendar/civil.h"
#include "datetime/calendar/floor_division.h"
#include "datetime/directives/directive_table.h"

namespace quilm::datetime {

// Pre: is_date_slot(s).
int64_t date_slot_value(Slot s, const Date& d);
// Pre: is_time_slot(s).
int64_t time_slot_value(Slot s, const Time& t);

// Two-digit years: 69..99 are 1969..1999, 00..68 are 2000..2068.
constexpr int64_t year_from_two_digits(int64_t yy) { return yy >= 69 ? 1900 + yy : 2000 + yy; }

}  // namespace quilm::datetime
