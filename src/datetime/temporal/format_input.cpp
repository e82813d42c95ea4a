/*
 * Converts read-back temporal values into the directive engine's FormatInput. Zone details are
 * filled in only for zoned values, through format_zone.
 */
#include "datetime/temporal/format_input.h"

namespace quilm::datetime {

FormatZone format_zone(const Zoned& z) {
  // The zone info is fetched once, and only its abbreviation is used. The offset, identifier and
  // instant come from the zoned value directly.
  const ZoneInfo info = z.info();
  FormatZone f;
  switch (z.zone().kind()) {
    case TimeZone::Kind::kUtc: f.kind = FormatZone::Kind::kUtc; break;
    case TimeZone::Kind::kFixed: f.kind = FormatZone::Kind::kFixedOffset; break;
    case TimeZone::Kind::kIana: f.kind = FormatZone::Kind::kIana; break;
    case TimeZone::Kind::kUnknown: f.kind = FormatZone::Kind::kUndetermined; break;
  }
  f.offset_seconds = z.offset_seconds();
  f.abbreviation = info.abbreviation;
  f.identifier = z.zone().identifier();
  f.unix_seconds = whole_unix_seconds(z.instant());
  return f;
}

std::optional<FormatInput> format_input(const Temporal& v) {
  const std::string_view tag = tag_of(kind_of(v));
  if (const auto* z = std::get_if<Zoned>(&v)) return FormatInput{z->civil().date, z->civil().time, format_zone(*z), tag};
  if (const auto* dt = std::get_if<DateTime>(&v)) return FormatInput{dt->date, dt->time, std::nullopt, tag};
  if (const auto* d = std::get_if<Date>(&v)) return FormatInput{*d, std::nullopt, std::nullopt, tag};
  if (const auto* t = std::get_if<Time>(&v)) return FormatInput{std::nullopt, *t, std::nullopt, tag};
  // Spans and time zones have no civil fields to format.
  return std::nullopt;
}

}  // namespace quilm::datetime
