// The six temporal kinds as one vocabulary: their type tags, one variant that
// holds a read-back value of any of them, reading a value from its data text
// and writing the canonical data text. The cell types (types/) and the
// formula functions (functions/) both read their operands through this, so a
// data text is read the same way everywhere. No engine types: a value is
// named by its tag and data text only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "datetime/calendar/civil.h"
#include "datetime/result.h"
#include "datetime/span/span.h"
#include "datetime/text/civil_parse.h"
#include "datetime/text/span_parse.h"
#include "datetime/zone/designation.h"
#include "datetime/zone/time_zone.h"
#include "datetime/zone/zoned.h"
#include "datetime/zone/zoned_text.h"

namespace quilm::datetime {

// In registration order, which is also the order literals are tried in.
enum class TemporalKind : uint8_t { kZoned, kDateTime, kDate, kTime, kSpan, kTimeZone };
inline constexpr int kTemporalKindCount = 6;

inline constexpr std::array<std::string_view, kTemporalKindCount> kTemporalTags = {
    "jzoned", "jdatetime", "jdate", "jtime", "jspan", "jtimezone"};

constexpr std::string_view tag_of(TemporalKind k) { return kTemporalTags[static_cast<size_t>(k)]; }

// The kind whose tag equals `tag` byte for byte; nothing for any other tag.
std::optional<TemporalKind> kind_of_tag(std::string_view tag);

// A read-back value; the variant's index is its TemporalKind.
using Temporal = std::variant<Zoned, DateTime, Date, Time, Span, TimeZone>;

constexpr TemporalKind kind_of(const Temporal& v) { return static_cast<TemporalKind>(v.index()); }

// Reads a data text with the full parser of its kind (no shape test):
// parse_zoned, parse_datetime, parse_date, parse_time, parse_span,
// parse_timezone. The failure is that parser's message. Allocation-free on
// success.
Result<Temporal> read_temporal(TemporalKind kind, std::string_view data);

// The value of one kind, or the parser's failure. `read_as<Date>(data)`.
template <class T>
Result<T> read_as(std::string_view data) {
  if constexpr (std::is_same_v<T, Zoned>) return parse_zoned(data);
  else if constexpr (std::is_same_v<T, DateTime>) return parse_datetime(data);
  else if constexpr (std::is_same_v<T, Date>) return parse_date(data);
  else if constexpr (std::is_same_v<T, Time>) return parse_time(data);
  else if constexpr (std::is_same_v<T, Span>) return parse_span(data);
  else {
    static_assert(std::is_same_v<T, TimeZone>, "read_as takes one of the six temporal types");
    return parse_timezone(data);
  }
}

// The canonical data text of a value (what a custom value of its kind holds).
void append_data_text(std::string& out, const Temporal& v);
std::string data_text(const Temporal& v);

}  // namespace quilm::datetime
