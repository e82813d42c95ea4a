// The bodies of the built-in functions, shared between their source files and
// the catalogue table that binds them to names. Scalar bodies receive the
// value list their evaluation kind builds; array bodies receive the argument
// arrays. None keeps state; `registry` may be nullptr (no custom types).
#pragma once

#include <span>

#include "core/eval/builtins.h"

namespace quilm::builtins {

// Aggregates: one flattened value list.
EvalResult sum(std::span<const Value> args, const RegistrySnapshot* registry);
EvalResult average(std::span<const Value> args, const RegistrySnapshot* registry);
EvalResult min(std::span<const Value> args, const RegistrySnapshot* registry);
EvalResult max(std::span<const Value> args, const RegistrySnapshot* registry);
EvalResult count(std::span<const Value> args, const RegistrySnapshot* registry);
EvalResult concat(std::span<const Value> args, const RegistrySnapshot* registry);

// Elementwise: one element followed by the top-left values of later arguments.
EvalResult abs(std::span<const Value> args, const RegistrySnapshot* registry);
EvalResult round(std::span<const Value> args, const RegistrySnapshot* registry);
EvalResult len(std::span<const Value> args, const RegistrySnapshot* registry);
EvalResult upper(std::span<const Value> args, const RegistrySnapshot* registry);
EvalResult lower(std::span<const Value> args, const RegistrySnapshot* registry);

// Array-returning: the argument arrays themselves.
EvalResult if_(std::span<const ArrayValue> args, const RegistrySnapshot* registry);
EvalResult sequence(std::span<const ArrayValue> args, const RegistrySnapshot* registry);
EvalResult transpose(std::span<const ArrayValue> args, const RegistrySnapshot* registry);
EvalResult filter(std::span<const ArrayValue> args, const RegistrySnapshot* registry);
EvalResult sort(std::span<const ArrayValue> args, const RegistrySnapshot* registry);
EvalResult unique(std::span<const ArrayValue> args, const RegistrySnapshot* registry);

}  // namespace quilm::builtins
