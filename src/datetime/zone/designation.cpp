// Time-zone designations and the jtimezone data text (see designation.h).
#include "datetime/zone/designation.h"

#include "datetime/zone/offset_text.h"
#include "datetime/text/civil_parse.h"

namespace quilm::datetime {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// A two-byte field read as an unsigned decimal: two digits, or "+" and one
// digit (the sign an unsigned reader accepts).
bool read_field(char a, char b, int& v) {
  if (!digit(b)) return false;
  if (digit(a)) v = (a - '0') * 10 + (b - '0');
  else if (a == '+') v = b - '0';
  else return false;
  return true;
}

// Step 2: "±HH", "±HHMM", "±HH:MM", each field a plain number; only the total
// is bounded ("+0090" is +01:30, "+05:60" is +06:00, "+25:60" is too far).
bool read_fixed_offset(std::string_view t, int32_t& seconds) {
  if ((t.size() != 3 && t.size() != 5 && t.size() != 6) || (t[0] != '+' && t[0] != '-')) return false;
  int hours, minutes = 0;
  if (!read_field(t[1], t[2], hours)) return false;
  if (t.size() == 5 && !read_field(t[3], t[4], minutes)) return false;
  if (t.size() == 6 && (t[3] != ':' || !read_field(t[4], t[5], minutes))) return false;
  const int32_t v = hours * 3600 + minutes * 60;
  if (v > kMaxOffsetSeconds) return false;
  seconds = t[0] == '-' ? -v : v;
  return true;
}

// "±HH:MM:SS" exactly, the form format_timezone writes for offsets with seconds.
bool read_offset_with_seconds(std::string_view t, int32_t& seconds) {
  if (t.size() != 9 || t[3] != ':' || t[6] != ':') return false;
  Result<OffsetPrefix> o = parse_offset_prefix(t);
  if (!o || o->length != t.size()) return false;
  seconds = o->seconds;
  return true;
}

}  // namespace

Result<TimeZone> parse_designation(std::string_view text) {
  if (text == "Z" || text == "UTC") return TimeZone::utc();
  if (int32_t seconds; read_fixed_offset(text, seconds)) return TimeZone::fixed(seconds);
  return TimeZone::iana(text);
}

Result<TimeZone> parse_timezone(std::string_view data) {
  if (int32_t seconds; read_offset_with_seconds(data, seconds)) return TimeZone::fixed(seconds);
  return parse_designation(data);
}

void append_timezone(std::string& out, const TimeZone& zone) {
  if (zone.kind() == TimeZone::Kind::kFixed) append_offset(out, zone.fixed_offset(), OffsetStyle::kColonExact);
  else out.append(zone.identifier());
}

std::string format_timezone(const TimeZone& zone) {
  std::string s;
  append_timezone(s, zone);
  return s;
}

}  // namespace quilm::datetime
