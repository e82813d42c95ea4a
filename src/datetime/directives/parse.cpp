// The public parse functions: read the fields, then apply the completeness
// rules the target type needs. Zoned values stop at their parts, because
// resolving them needs the time-zone database, which the caller owns.
#include "datetime/directives/parse.h"

#include "datetime/directives/parsed_fields.h"

namespace quilm::datetime {

// Reading failures, such as unmatched bytes, bad digits or conflicting repeats, are returned
// before any completeness rule runs.
Result<Date> parse_date_with(std::string_view input, std::string_view format) {
  ParsedFields fields;
  if (auto failure = read_fields(input, format, fields)) return std::move(*failure);
  return complete_date(fields);
}

Result<Time> parse_time_with(std::string_view input, std::string_view format) {
  ParsedFields fields;
  if (auto failure = read_fields(input, format, fields)) return std::move(*failure);
  return complete_time(fields);
}

// The date is completed before the time, so a text that lacks both reports the missing date.
Result<DateTime> parse_datetime_with(std::string_view input, std::string_view format) {
  ParsedFields fields;
  if (auto failure = read_fields(input, format, fields)) return std::move(*failure);
  auto date = complete_date(fields);
  if (!date) return date.error();
  auto time = complete_time(fields);
  if (!time) return time.error();
  return DateTime{*date, *time};
}

Result<ZonedParts> parse_zoned_with(std::string_view input, std::string_view format) {
  ParsedFields fields;
  if (auto failure = read_fields(input, format, fields)) return std::move(*failure);
  ZonedParts parts;
  // A civil date-time is built when any date or time field was read, or when %s is absent. A
  // format with only %s skips it, while a format with no fields fails in complete_date.
  if (fields.has_date_field() || fields.has_time_field() || !fields.has(Slot::kUnixSeconds)) {
    auto date = complete_date(fields);
    if (!date) return date.error();
    auto time = complete_time(fields);
    if (!time) return time.error();
    parts.civil = DateTime{*date, *time};
  }
  if (fields.has(Slot::kUnixSeconds)) parts.unix_seconds = fields.get(Slot::kUnixSeconds);
  // zone_id views the input, so the input must outlive the returned parts.
  if (fields.has(Slot::kZoneId)) parts.identifier = fields.zone_id;
  if (fields.has(Slot::kOffset)) parts.offset_seconds = static_cast<int32_t>(fields.get(Slot::kOffset));
  // Only a missing identifier and a missing offset together fail; either one alone suffices.
  if (!parts.identifier && !parts.offset_seconds) {
    return Failure{"the format gives no time zone: expected %Q, %:Q or an offset (%z, %:z, %::z, %:::z)"};
  }
  return parts;
}

}  // namespace quilm::datetime
