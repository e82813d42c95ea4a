/*
 * Reads literal text as a chosen temporal kind, first screening it by its shape and then reading
 * it in full.
 */
#include "datetime/temporal/literal.h"

#include "datetime/text/literal_shape.h"
#include "datetime/zone/zoned_text.h"

namespace quilm::datetime {
namespace {

template <class T>
std::optional<Temporal> if_read(bool shaped, std::string_view raw) {
  if (!shaped) return std::nullopt;
  Result<T> r = read_as<T>(raw);
  // A read failure is dropped rather than reported, so the literal is simply not read as that
  // kind.
  if (!r) return std::nullopt;
  return Temporal(std::in_place_type<T>, std::move(r).value());
}

}  // namespace

std::optional<Temporal> read_literal(TemporalKind kind, std::string_view raw) {
  switch (kind) {
    case TemporalKind::kZoned: return if_read<Zoned>(looks_like_zoned_literal(raw), raw);
    case TemporalKind::kDateTime: return if_read<DateTime>(looks_like_datetime(raw), raw);
    case TemporalKind::kDate: return if_read<Date>(looks_like_date(raw), raw);
    case TemporalKind::kTime: return if_read<Time>(looks_like_time(raw), raw);
    case TemporalKind::kSpan: return if_read<Span>(looks_like_span(raw), raw);
    // Time zones have no literal form here and always give nullopt.
    case TemporalKind::kTimeZone: break;
  }
  return std::nullopt;
}

}  // namespace quilm::datetime
