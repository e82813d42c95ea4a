// UTC offsets as text, internal to zone/: "+05:30", "-04:56:02". Used by the
// time-zone and zoned data texts and by messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quilm::datetime {

// Sign, two-digit hours, ":", two-digit minutes, and ":" with two-digit
// seconds only when the seconds are non-zero: +05:30, -08:00, -04:56:02.
// Zero is "+00:00".
void append_offset(std::string& out, int32_t offset_seconds);
std::string offset_text(int32_t offset_seconds);

// Reads "±HH:MM:SS" exactly (9 bytes, hours 0..=25, minutes and seconds
// 0..=59) into seconds; false when `text` is not of that form.
bool read_offset_with_seconds(std::string_view text, int32_t& offset_seconds);

}  // namespace quilm::datetime
