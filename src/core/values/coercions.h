// The shared coercions of plain values: the decimal grammar, truthiness and
// the single number of an argument. The evaluator, the built-ins, cell
// classification, names and the extensions all use these; the two that ask
// the registered custom types (the number of a value in a list, the text
// view) are in eval/custom_coercions.h.
#pragma once

#include <optional>
#include <string_view>

#include "core/values/array_value.h"

namespace quilm {

// The decimal grammar: optional sign, then inf/infinity/nan (any case) or
// digits with an optional point and fraction and an optional exponent. The
// whole text must match; the result is the nearest double.
std::optional<double> parse_decimal(std::string_view text);

bool truthy(const Value& v);

// Single number of an argument (SEQUENCE, SORT): the top-left element as a
// number, never consulting custom types; nothing when missing.
std::optional<double> single_number(const ArrayValue& arg);

}  // namespace quilm
