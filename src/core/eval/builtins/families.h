// The built-in functions by family. Each family's source file holds its
// bodies and, beside them, its catalogue rows (name, aliases, category,
// parameters, description, examples, evaluation kind and body); the table
// (builtin_table.cpp) only strings the families together in listing order.
// Scalar bodies receive the value list their evaluation kind builds; array
// bodies receive the argument arrays. None keeps state; `registry` may be
// nullptr (no custom types). Adding a function is one body and one row in its
// family's file.
#pragma once

#include <span>
#include <string_view>

#include "core/eval/builtins/catalogue_row.h"

namespace quilm::builtins {

inline constexpr std::span<const ParamInfo> kNoParams{};

// A row of a function with a scalar body (Aggregate or Elementwise).
constexpr CatalogueEntry scalar_row(std::string_view name, EvalKind kind, ScalarImpl body, Category category,
                                    std::span<const ParamInfo> params, const ParamInfo* variadic,
                                    std::string_view description, std::span<const ExampleInfo> examples,
                                    std::span<const std::string_view> aliases = {}) {
  return {name, aliases, category, params, variadic, description, examples, {name, kind, body, nullptr}};
}

// A row of an array-returning function (fixed parameters, no aliases).
constexpr CatalogueEntry array_row(std::string_view name, ArrayImpl body, Category category,
                                   std::span<const ParamInfo> params, std::string_view description,
                                   std::span<const ExampleInfo> examples) {
  return {name, {}, category, params, nullptr, description, examples, {name, EvalKind::ArrayReturning, nullptr, body}};
}

// Aggregates (one flattened value list): SUM, AVERAGE, MIN, MAX, COUNT.
std::span<const CatalogueEntry> aggregate_rows();
// Elementwise numbers (one element, then the top-left values of later
// arguments): ABS, ROUND.
std::span<const CatalogueEntry> rounding_rows();
// IF, array-returning.
std::span<const CatalogueEntry> if_rows();
// Text: CONCAT (aggregate), LEN, UPPER, LOWER (elementwise).
std::span<const CatalogueEntry> text_rows();
// Array-returning, one function each.
std::span<const CatalogueEntry> sequence_rows();
std::span<const CatalogueEntry> transpose_rows();
std::span<const CatalogueEntry> filter_rows();
std::span<const CatalogueEntry> sort_rows();
std::span<const CatalogueEntry> unique_rows();

}  // namespace quilm::builtins
