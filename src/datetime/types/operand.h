// The engine side of the temporal values: which of the six kinds an engine
// Value is, reading it back, making result values, and the failure answer of
// a hook ("#VALUE! " and the message, which the engine recognises as an
// InvalidValue error carrying the message).
#pragma once

#include <optional>
#include <string_view>

#include "core/extension/custom.h"
#include "core/values/value.h"
#include "datetime/temporal/temporal.h"

namespace quilm::datetime {

// The kind of a custom value whose tag is one of the six; nothing otherwise.
std::optional<TemporalKind> temporal_kind(const Value& v);

// A custom value holding `v`'s canonical data text under its kind's tag.
Value temporal_value(const Temporal& v);
CustomValue temporal_custom(const Temporal& v);

HookError hook_error(std::string_view message);

}  // namespace quilm::datetime
