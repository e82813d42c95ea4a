// The function catalogue as the help features hand it out: list_functions,
// signature help and completion. A built-in's record is its row of the
// built-in table (builtins/builtin_table.h), the same rows evaluation
// dispatches on; a custom function gets a minimal record made from its name
// alone.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/eval/builtins/builtin_table.h"
#include "core/eval/registry_snapshot.h"

namespace quilm {

// "Math", "Statistical", "Logical", "Text", "Array".
std::string_view category_text(Category c);

// The category text of a custom function's minimal record.
inline constexpr std::string_view CUSTOM_CATEGORY = "Custom";

// The metadata record as the help features hand it out: a built-in's entry or
// a custom function's minimal record. All fields are views: a built-in's
// point into the static table, a custom record's name into the registry that
// produced it (keep that snapshot alive while using the record).
struct FunctionRecord {
  std::string_view name;
  std::span<const std::string_view> aliases;
  std::string_view category;
  std::span<const ParamInfo> params;
  std::optional<ParamInfo> variadic;
  std::string_view description;
  std::span<const ExampleInfo> examples;
};

FunctionRecord record_of(const CatalogueEntry& entry);
// Name as given, no aliases, category "Custom", no fixed parameters, the
// optional variadic "args" with an empty description, no description or
// examples.
FunctionRecord custom_record(std::string_view name);

// The built-in records in table order, then one minimal record per custom
// function of `registry` (may be nullptr) in registration order.
std::vector<FunctionRecord> list_function_records(const RegistrySnapshot* registry);

// Lookup by name: the built-in whose name or alias equals `upper_name`
// exactly; otherwise the first custom function of `registry` whose name
// equals it ignoring ASCII case; otherwise nothing.
std::optional<FunctionRecord> lookup_function_record(std::string_view upper_name, const RegistrySnapshot* registry);

}  // namespace quilm
