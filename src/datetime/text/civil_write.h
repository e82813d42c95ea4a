// Writers of the data texts of civil values. These texts are what a value is
// (its canonical form), so there is exactly one way to write each value:
// 2026-04-02, -000044-03-15, 14:30:00, 14:30:00.5, 2026-04-02T14:30:00.
#pragma once

#include <string>

#include "datetime/calendar/civil.h"

namespace quilm::datetime {

// Years 0..=9999 with four digits, negative years as "-" and six digits;
// two-digit month and day.
void append_date(std::string& out, const Date& d);
// HH:MM:SS, then "." and the fraction with trailing zeros removed only when
// the nanoseconds are non-zero.
void append_time(std::string& out, const Time& t);
// Date text, "T", time text.
void append_datetime(std::string& out, const DateTime& dt);
// Just the fraction digits of `nanosecond` (1..=999'999'999) with trailing
// zeros removed, no ".".
void append_fraction(std::string& out, int32_t nanosecond);

std::string date_text(const Date& d);
std::string time_text(const Time& t);
std::string datetime_text(const DateTime& dt);

}  // namespace quilm::datetime
