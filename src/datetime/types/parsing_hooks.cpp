// How the six types claim texts: literals in cells (shape test, then the full
// parse) and format-driven parsing through Sheet.try_parse. A claimed text
// becomes the canonical data text of the value it names; a text that fails
// is simply not claimed, without a message.
#include "datetime/directives/parse.h"
#include "datetime/temporal/literal.h"
#include "datetime/temporal/zoned_parts.h"
#include "datetime/types/operand.h"
#include "datetime/types/temporal_type.h"

namespace quilm::datetime {
namespace {

template <class T>
std::optional<CustomValue> claim(Result<T> r) {
  if (!r) return std::nullopt;
  return temporal_custom(Temporal(std::in_place_type<T>, std::move(r).value()));
}

}  // namespace

std::optional<CustomValue> TemporalType::parse_literal(std::string_view raw) const {
  std::optional<Temporal> v = read_literal(kind_, raw);
  if (!v) return std::nullopt;
  return temporal_custom(*v);
}

std::optional<CustomValue> TemporalType::parse_with(std::string_view raw, std::string_view options) const {
  if (options.empty() || kind_ == TemporalKind::kSpan) return parse_literal(raw);
  switch (kind_) {
    case TemporalKind::kZoned: {
      Result<ZonedParts> parts = parse_zoned_with(raw, options);
      if (!parts) return std::nullopt;
      return claim(resolve_zoned_parts(*parts));
    }
    case TemporalKind::kDateTime: return claim(parse_datetime_with(raw, options));
    case TemporalKind::kDate: return claim(parse_date_with(raw, options));
    case TemporalKind::kTime: return claim(parse_time_with(raw, options));
    default: return std::nullopt;  // jtimezone never claims
  }
}

}  // namespace quilm::datetime
