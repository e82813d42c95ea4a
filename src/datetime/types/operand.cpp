/*
 * Bridges engine values and temporals: a custom value's tag gives its kind, a temporal becomes its
 * kind's tag plus its canonical data text, and failures carry the "#VALUE! " prefix.
 */
#include "datetime/types/operand.h"

namespace quilm::datetime {

std::optional<TemporalKind> temporal_kind(const Value& v) {
  if (!v.is_custom()) return std::nullopt;
  return kind_of_tag(v.as_custom().type_tag);
}

CustomValue temporal_custom(const Temporal& v) { return CustomValue{std::string(tag_of(kind_of(v))), data_text(v)}; }

Value temporal_value(const Temporal& v) { return Value::custom(temporal_custom(v)); }

HookError hook_error(std::string_view message) {
  HookError e;
  e.message.reserve(8 + message.size());
  e.message += "#VALUE! ";
  e.message += message;
  return e;
}

}  // namespace quilm::datetime
