// The fields a parse read from its input, before they are made into a value:
// the reading half of the directive engine fills them (field_reader.cpp), the
// completeness rules turn them into dates and times (completion.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "datetime/calendar/civil.h"
#include "datetime/directives/directive_table.h"
#include "datetime/result.h"

namespace quilm::datetime {

struct ParsedFields {
  std::array<int64_t, kSlotCount> value{};
  // The directive that read each field; nullptr when the field was not read.
  std::array<const Directive*, kSlotCount> source{};
  std::string_view zone_id;  // %Q's identifier, a view into the input

  bool has(Slot s) const { return source[static_cast<size_t>(s)] != nullptr; }
  int64_t get(Slot s) const { return value[static_cast<size_t>(s)]; }
  bool has_date_field() const;
  bool has_time_field() const;
};

// Reads `input` against `format`, the whole input consumed. Each field read
// twice must read the same value.
std::optional<Failure> read_fields(std::string_view input, std::string_view format, ParsedFields& fields);

// The completeness rules: a date from year-month-day, an ISO week date,
// year + day of year, or year + %U/%W week + weekday, with every other date
// field agreeing; a time from an hour with smaller fields defaulting, no
// smaller field without every larger one, midnight when no time field was read.
Result<Date> complete_date(const ParsedFields& fields);
Result<Time> complete_time(const ParsedFields& fields);

}  // namespace quilm::datetime
