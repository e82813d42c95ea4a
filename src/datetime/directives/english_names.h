// English month and weekday names, written by %B %b %A %a and matched
// (ignoring ASCII case) when parsing. Fixed English rather than the C
// library's locale so that output never depends on the host's settings.
#pragma once

#include <cstddef>
#include <string_view>

namespace quilm::datetime {

inline constexpr std::string_view kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};
// Monday first, as ISO weekday numbers (index = weekday - 1).
inline constexpr std::string_view kWeekdayNames[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                       "Friday", "Saturday", "Sunday"};

// Full names, or their first three letters when `abbreviated`.
inline std::string_view month_name(int month, bool abbreviated) {
  const std::string_view n = kMonthNames[month - 1];
  return abbreviated ? n.substr(0, 3) : n;
}
inline std::string_view weekday_name(int iso_weekday, bool abbreviated) {
  const std::string_view n = kWeekdayNames[iso_weekday - 1];
  return abbreviated ? n.substr(0, 3) : n;
}

// Matches a name at the start of `text` ignoring ASCII case: every full name
// first, then every abbreviation. Returns the 1-based index (month, or ISO
// weekday) and sets `consumed`, or returns 0.
int match_month_name(std::string_view text, size_t& consumed);
int match_weekday_name(std::string_view text, size_t& consumed);

}  // namespace quilm::datetime
