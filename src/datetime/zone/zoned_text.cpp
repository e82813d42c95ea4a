// The jzoned data text and its reader (see zoned_text.h). The reader walks
// the text once with string_views and allocates only to build a failure.
#include "datetime/zone/zoned_text.h"

#include <cstdlib>

#include "datetime/zone/offset_text.h"
#include "datetime/text/civil_parse.h"
#include "datetime/text/civil_write.h"
#include "datetime/text/cursor.h"
#include "datetime/zone/designation.h"

namespace quilm::datetime {
namespace {

constexpr const char* kWhat = "zoned date-time";
// This is compared byte for byte before any parsing, so only this exact spelling gives the
// undetermined zone; any other text goes to parse_timezone.
constexpr std::string_view kUnknownZone = "Etc/Unknown";

Failure invalid_text(std::string_view text, std::string_view reason) { return text::invalid(kWhat, text, reason); }

// This records what stood between the time and the '[': nothing, 'Z' or 'z', or a numeric offset.
// The kind picks how the civil time becomes an instant at the end of parse_zoned.
struct Offset {
  enum class Kind : uint8_t { kNone, kZulu, kNumeric } kind = Kind::kNone;
  int32_t seconds = 0;
  bool has_seconds = false;  // written with a seconds field
};

// "±HH", "±HH:MM", "±HH:MM:SS", "±HHMM", "±HHMMSS" at t[pos] (a sign there).
bool read_numeric_offset(std::string_view t, size_t& pos, Offset& out) {
  Result<OffsetPrefix> o = parse_offset_prefix(t.substr(pos));
  if (!o) return false;
  pos += o->length;
  out.kind = Offset::Kind::kNumeric;
  out.seconds = o->seconds;
  // The lengths are "+HH" 3, "+HHMM" 5, "+HH:MM" 6, "+HHMMSS" 7 and "+HH:MM:SS" 9, so 7 or more
  // means a seconds field was written.
  out.has_seconds = o->length >= 7;  // +HHMMSS or +HH:MM:SS
  return true;
}

Result<Zoned> with_offset(std::string_view text, const DateTime& civil, const Offset& written, const TimeZone& zone) {
  // `has_seconds` chooses the exact comparison; without seconds the written offset is matched
  // against the zone's minute-rounded offset.
  Result<Zoned> z = resolve_with_offset(civil, zone, written.seconds, written.has_seconds);
  // A mismatch names the text; a range failure of the result stays as it is.
  if (!z && z.message().rfind("out of range: ", 0) != 0) return invalid_text(text, z.message());
  return z;
}

Result<TimeZone> annotated_zone(std::string_view text, std::string_view name) {
  if (name == kUnknownZone) return TimeZone::unknown();
  if (name == "Z") return invalid_text(text, "the annotation must name a zone or an offset, not 'Z'");
  Result<TimeZone> zone = parse_timezone(name);
  if (!zone) return invalid_text(text, zone.message());
  return zone;
}

}  // namespace

void append_zoned(std::string& out, const Zoned& z) {
  append_datetime(out, z.civil());
  // The undetermined zone writes 'Z' rather than an offset; it has UTC's rules, so its offset is
  // 0.
  if (z.zone().kind() == TimeZone::Kind::kUnknown) {
    out.push_back('Z');
  } else {
    append_offset(out, z.offset_seconds(), OffsetStyle::kColon);  // rounded to minutes; zero is "+00:00"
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
  // Only the four-digit-year form passes, since a six-digit year puts a digit at byte 4; the size
  // check also keeps t[10] in bounds.
  return t.size() >= 20 && t[4] == '-' && t[7] == '-' && t[10] == 'T' && t.back() == ']' &&
         t.find('[') != std::string_view::npos;
}

Result<Zoned> parse_zoned(std::string_view text) {
  Result<DateTimePrefix> prefix = parse_datetime_prefix(text, kWhat);
  if (!prefix) return prefix.error();
  // This points into `prefix`, which lives until the function returns, so the civil date-time is
  // not copied.
  const DateTime* civil = &prefix->value;
  size_t pos = prefix->length;
  Offset offset;
  if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
    offset.kind = Offset::Kind::kZulu;
    ++pos;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (!read_numeric_offset(text, pos, offset)) return invalid_text(text, "malformed offset");
  }
  if (pos >= text.size() || text[pos] != '[') {
    return invalid_text(text, "expected a bracketed time-zone annotation after the time");
  }
  ++pos;
  if (pos < text.size() && text[pos] == '!') ++pos;  // the critical flag changes nothing here
  const size_t close = text.find(']', pos);
  // find stops at the first ']', so any text after it, a second annotation included, fails here.
  if (close == std::string_view::npos || close + 1 != text.size()) {
    return invalid_text(text, "expected the text to end with the annotation's ']'");
  }
  Result<TimeZone> zone = annotated_zone(text, text.substr(pos, close - pos));
  if (!zone) return zone.error();
  switch (offset.kind) {
    // 'Z' fixes the instant at offset 0 without consulting the zone, so the zone's own civil time
    // may differ from the written one.
    case Offset::Kind::kZulu: return Zoned::at(instant_from_civil(*civil, 0), *zone);
    case Offset::Kind::kNumeric: return with_offset(text, *civil, offset, *zone);
    case Offset::Kind::kNone: break;
  }
  return resolve(*civil, *zone, Disambiguation::kCompatible);
}

}  // namespace quilm::datetime
