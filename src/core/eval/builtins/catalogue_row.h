// One row of the built-in catalogue: a function's help metadata (names,
// category, parameters, description, examples) bound to its evaluation kind
// and body. Each family file holds the rows of its functions beside their
// bodies (families.h); the table strings them together (builtin_table.h).
// Rows are static data: every field is a view into literals.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/eval/eval_result.h"

namespace quilm {

struct RegistrySnapshot;

enum class EvalKind : uint8_t { Aggregate, Elementwise, ArrayReturning };

// Scalar form (Aggregate, Elementwise): a list of values to a value, or a
// failure. Array form (ArrayReturning): the argument arrays to an array.
// `registry` may be nullptr (no custom types).
using ScalarImpl = EvalResult (*)(std::span<const Value> args, const RegistrySnapshot* registry);
using ArrayImpl = EvalResult (*)(std::span<const ArrayValue> args, const RegistrySnapshot* registry);

struct BuiltinImpl {
  std::string_view name;
  EvalKind kind;
  ScalarImpl scalar = nullptr;
  ArrayImpl array = nullptr;
};

enum class Category : uint8_t { Math, Statistical, Logical, Text, Array };

struct ParamInfo {
  std::string_view name;
  std::string_view description;
  bool optional = false;
};

struct ExampleInfo {
  std::string_view formula;
  std::string_view result;
};

// `impl.name` equals `name`; `variadic` is nullptr for a function with fixed
// parameters.
struct CatalogueEntry {
  std::string_view name;
  std::span<const std::string_view> aliases;
  Category category;
  std::span<const ParamInfo> params;
  const ParamInfo* variadic;
  std::string_view description;
  std::span<const ExampleInfo> examples;
  BuiltinImpl impl;
};

}  // namespace quilm
