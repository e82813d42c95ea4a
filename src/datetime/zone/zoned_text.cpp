// The jzoned data text and its reader (see zoned_text.h). The reader walks
// the text once with string_views and allocates only to build a failure.
#include "datetime/zone/zoned_text.h"

#include <cstdlib>

#include "datetime/zone/civil_text.h"
#include "datetime/zone/designation.h"
#include "datetime/zone/offset_text.h"

namespace quilm::datetime {
namespace {

constexpr std::string_view kWhat = "zoned date-time";
constexpr std::string_view kUnknownZone = "Etc/Unknown";

bool digit(char c) { return c >= '0' && c <= '9'; }

struct Offset {
  enum class Kind : uint8_t { kNone, kZulu, kNumeric } kind = Kind::kNone;
  int32_t seconds = 0;
  bool has_seconds = false;  // written with a seconds field
};

// Two digits at t[pos] not above `limit`; advances pos.
bool read2(std::string_view t, size_t& pos, int limit, int& v) {
  if (t.size() - pos < 2 || !digit(t[pos]) || !digit(t[pos + 1])) return false;
  v = (t[pos] - '0') * 10 + (t[pos + 1] - '0');
  pos += 2;
  return v <= limit;
}

// "±HH", "±HH:MM", "±HH:MM:SS", "±HHMM", "±HHMMSS" at t[pos] (a sign there).
bool read_numeric_offset(std::string_view t, size_t& pos, Offset& out) {
  const bool negative = t[pos++] == '-';
  int h, m = 0, s = 0;
  if (!read2(t, pos, 25, h)) return false;
  if (pos < t.size() && t[pos] == ':') {
    ++pos;
    if (!read2(t, pos, 59, m)) return false;
    if (pos < t.size() && t[pos] == ':') {
      ++pos;
      if (!read2(t, pos, 59, s)) return false;
      out.has_seconds = true;
    }
  } else if (pos < t.size() && digit(t[pos])) {
    if (!read2(t, pos, 59, m)) return false;
    if (pos < t.size() && digit(t[pos])) {
      if (!read2(t, pos, 59, s)) return false;
      out.has_seconds = true;
    }
  }
  const int32_t v = h * 3600 + m * 60 + s;
  out.kind = Offset::Kind::kNumeric;
  out.seconds = negative ? -v : v;
  return true;
}

bool offset_matches(const Offset& written, int32_t actual) {
  return written.has_seconds ? written.seconds == actual : written.seconds == round_offset_to_minutes(actual);
}

// "offset -05:00 does not match America/New_York at 2026-04-02T14:30:00,
// whose offset is -04:00" (or "whose offsets are ... and ...", "which does
// not exist there").
Failure offset_mismatch(std::string_view text, const Offset& written, const DateTime& civil, const TimeZone& zone,
                        const LocalOffsets& lo) {
  std::string reason = "offset ";
  append_offset(reason, written.seconds);
  reason += " does not match ";
  append_timezone(reason, zone);
  reason += " at ";
  append_date_time(reason, civil);
  if (lo.kind == LocalOffsets::Kind::kGap) {
    reason += ", a time that does not exist there";
  } else {
    reason += lo.kind == LocalOffsets::Kind::kFold ? ", whose offsets are " : ", whose offset is ";
    append_offset(reason, lo.before);
    if (lo.kind == LocalOffsets::Kind::kFold) {
      reason += " and ";
      append_offset(reason, lo.after);
    }
  }
  return invalid_text(kWhat, text, reason);
}

// The instant whose civil time in `zone` is `civil` and whose offset is the
// written one.
Result<Zoned> with_offset(std::string_view text, const DateTime& civil, const Offset& written, const TimeZone& zone) {
  const LocalOffsets lo = zone.local_offsets(civil);
  int32_t actual;
  if (lo.kind != LocalOffsets::Kind::kGap && offset_matches(written, lo.before)) actual = lo.before;
  else if (lo.kind == LocalOffsets::Kind::kFold && offset_matches(written, lo.after)) actual = lo.after;
  else return offset_mismatch(text, written, civil, zone, lo);
  return Zoned::at(instant_from_civil(civil, actual), zone);
}

Result<TimeZone> annotated_zone(std::string_view text, std::string_view name) {
  if (name == kUnknownZone) return TimeZone::unknown();
  if (name == "Z") return invalid_text(kWhat, text, "the annotation must name a zone or an offset, not 'Z'");
  Result<TimeZone> zone = parse_timezone(name);
  if (!zone) return invalid_text(kWhat, text, zone.message());
  return zone;
}

}  // namespace

int32_t round_offset_to_minutes(int32_t offset_seconds) {
  const int32_t m = (std::abs(offset_seconds) + 30) / 60 * 60;
  return offset_seconds < 0 ? -m : m;
}

void append_zoned(std::string& out, const Zoned& z) {
  append_date_time(out, z.civil());
  if (z.zone().kind() == TimeZone::Kind::kUnknown) {
    out.push_back('Z');
  } else {
    append_offset(out, round_offset_to_minutes(z.offset_seconds()));  // zero is "+00:00"
  }
  out.push_back('[');
  append_timezone(out, z.zone());
  out.push_back(']');
}

std::string format_zoned(const Zoned& z) {
  std::string s;
  append_zoned(s, z);
  return s;
}

bool looks_like_zoned_literal(std::string_view t) {
  return t.size() >= 20 && t[4] == '-' && t[7] == '-' && t[10] == 'T' && t.back() == ']' &&
         t.find('[') != std::string_view::npos;
}

Result<Zoned> parse_zoned(std::string_view text) {
  size_t pos = 0;
  Result<DateTime> civil = read_date_time(text, kWhat, pos);
  if (!civil) return civil.failure();
  Offset offset;
  if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
    offset.kind = Offset::Kind::kZulu;
    ++pos;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (!read_numeric_offset(text, pos, offset)) return invalid_text(kWhat, text, "malformed offset");
  }
  if (pos >= text.size() || text[pos] != '[') {
    return invalid_text(kWhat, text, "expected a bracketed time-zone annotation after the time");
  }
  ++pos;
  if (pos < text.size() && text[pos] == '!') ++pos;  // the critical flag changes nothing here
  const size_t close = text.find(']', pos);
  if (close == std::string_view::npos || close + 1 != text.size()) {
    return invalid_text(kWhat, text, "expected the text to end with the annotation's ']'");
  }
  Result<TimeZone> zone = annotated_zone(text, text.substr(pos, close - pos));
  if (!zone) return zone.failure();
  switch (offset.kind) {
    case Offset::Kind::kZulu: return Zoned::at(instant_from_civil(*civil, 0), *zone);
    case Offset::Kind::kNumeric: return with_offset(text, *civil, offset, *zone);
    case Offset::Kind::kNone: break;
  }
  return resolve(*civil, *zone, Disambiguation::kCompatible);
}

}  // namespace quilm::datetime
