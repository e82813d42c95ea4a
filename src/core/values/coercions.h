// The shared coercions: the number of a value in a list, the decimal grammar, the text
// view, truthiness and the single number of an argument. The evaluator, the
// built-ins, cell classification, names and the extensions all use these.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/values/array_value.h"
#include "core/extension/registry.h"

namespace quilm {

// The decimal grammar: optional sign, then inf/infinity/nan (any case) or
// digits with an optional point and fraction and an optional exponent. The
// whole text must match; the result is the nearest double.
std::optional<double> parse_decimal(std::string_view text);

// Number of one value for the numbers-of-a-list rule (nothing when dropped).
std::optional<double> number_of(const Value& v, const RegistrySnapshot* registry);

// Text view: a registered custom type's display, else the display text.
std::string text_view(const Value& v, const RegistrySnapshot* registry);

bool truthy(const Value& v);

// Single number of an argument (SEQUENCE, SORT): the top-left element as a
// number, never consulting custom types; nothing when missing.
std::optional<double> single_number(const ArrayValue& arg);

}  // namespace quilm
