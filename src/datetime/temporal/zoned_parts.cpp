/*
 * Combines the pieces a format-driven zoned parse found into one zoned value. resolve_zoned_parts
 * first requires a source for the zone and one for the instant, then takes the zone from zone_of.
 * It then either places the Unix time in that zone and cross-checks any civil date-time or offset
 * read beside it, or resolves the civil date-time. disagreement and check_offset_at build the
 * messages when the parts conflict.
 */
#include "datetime/temporal/zoned_parts.h"

#include "datetime/text/civil_write.h"
#include "datetime/zone/designation.h"
#include "datetime/zone/offset_text.h"
#include "datetime/zone/zoned_text.h"

namespace quilm::datetime {
namespace {

// Relies on resolve_zoned_parts having checked that an identifier or an offset is present;
// "Etc/Unknown" is matched before parse_timezone sees it.
Result<TimeZone> zone_of(const ZonedParts& parts) {
  if (parts.identifier) {
    if (*parts.identifier == "Etc/Unknown") return TimeZone::unknown();
    return parse_timezone(*parts.identifier);
  }
  return TimeZone::fixed(*parts.offset_seconds);
}

Failure disagreement(const DateTime& civil, int64_t unix_seconds, const Zoned& z) {
  std::string m = "the date-time ";
  append_datetime(m, civil);
  m += " does not agree with the Unix time ";
  m += std::to_string(unix_seconds);
  m += ", which is ";
  append_datetime(m, z.civil());
  m += " in ";
  append_timezone(m, z.zone());
  return Failure{std::move(m)};
}

// An offset read beside a Unix time must be the zone's offset at it.
Result<Zoned> check_offset_at(const Zoned& z, int32_t written) {
  // An offset with a seconds part must equal the zone's offset exactly; one in whole minutes, such
  // as +05:30 (19800, and 19800 % 60 == 0), is compared with the zone's offset rounded to minutes.
  const bool exact = written % 60 != 0;
  const int32_t actual = z.offset_seconds();
  if (exact ? written == actual : written == round_offset_to_minutes(actual)) return z;
  std::string m = "offset ";
  append_offset(m, written, OffsetStyle::kColonExact);
  m += " does not agree with the Unix time " + std::to_string(z.instant().seconds) + ", at which ";
  append_timezone(m, z.zone());
  m += " has the offset ";
  append_offset(m, actual, OffsetStyle::kColonExact);
  return Failure{std::move(m)};
}

}  // namespace

Result<Zoned> resolve_zoned_parts(const ZonedParts& parts) {
  if (!parts.identifier && !parts.offset_seconds) return Failure{"the format gives no time zone"};
  if (!parts.civil && !parts.unix_seconds) return Failure{"the format gives no date and time"};
  Result<TimeZone> zone = zone_of(parts);
  if (!zone) return zone.error();
  const bool offset_beside_zone = parts.identifier && parts.offset_seconds;
  // A Unix time decides the instant even when a civil date-time was also read; its nanoseconds are
  // zero.
  if (parts.unix_seconds) {
    Result<Zoned> z = Zoned::at(Instant{*parts.unix_seconds, 0}, *zone);
    if (!z) return z;
    if (parts.civil && *parts.civil != z->civil()) return disagreement(*parts.civil, *parts.unix_seconds, *z);
    if (offset_beside_zone) return check_offset_at(*z, *parts.offset_seconds);
    return z;
  }
  // No Unix time was read here, so the check above guarantees that a civil date-time is present.
  if (offset_beside_zone) {
    const int32_t written = *parts.offset_seconds;
    return resolve_with_offset(*parts.civil, *zone, written, written % 60 != 0);
  }
  return resolve(*parts.civil, *zone, Disambiguation::kCompatible);
}

}  // namespace quilm::datetime
