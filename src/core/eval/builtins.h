// The built-in function table: each function's evaluation kind and its
// implementation. The evaluator dispatches here after custom functions; the
// catalogue (help texts, parameters, examples) describes the same entries.
#pragma once

#include <span>
#include <string_view>

#include "core/eval/eval_result.h"
#include "core/extension/registry.h"

namespace quilm {

enum class EvalKind : uint8_t { Aggregate, Elementwise, ArrayReturning };

// Scalar form (Aggregate, Elementwise): a list of values to a value, or a
// failure. Array form (ArrayReturning): the argument arrays to an array.
using ScalarImpl = EvalResult (*)(std::span<const Value> args, const RegistrySnapshot* registry);
using ArrayImpl = EvalResult (*)(std::span<const ArrayValue> args, const RegistrySnapshot* registry);

struct BuiltinImpl {
  std::string_view name;
  EvalKind kind;
  ScalarImpl scalar = nullptr;
  ArrayImpl array = nullptr;
};

// The built-in whose name or alias equals `upper_name` exactly, or nullptr.
const BuiltinImpl* find_builtin(std::string_view upper_name);

// True when `upper_name` is a built-in's name or alias (registration refuses
// custom functions so named).
bool is_builtin_name(std::string_view upper_name);

}  // namespace quilm
