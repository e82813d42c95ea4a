// The function catalogue: one immutable table of the built-ins that binds
// each implementation to its help metadata. Evaluation (through
// find_builtin), list_functions, signature help and completion all read this
// one table, so names, aliases and order can never drift apart. Entries are
// static data (views into literals); a custom function gets a minimal record
// made from its name alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/eval/builtins.h"
#include "core/extension/registry.h"

namespace quilm {

enum class Category : uint8_t { Math, Statistical, Logical, Text, Array };

// "Math", "Statistical", "Logical", "Text", "Array".
std::string_view category_text(Category c);

// The category text of a custom function's minimal record.
inline constexpr std::string_view CUSTOM_CATEGORY = "Custom";

struct ParamInfo {
  std::string_view name;
  std::string_view description;
  bool optional = false;
};

struct ExampleInfo {
  std::string_view formula;
  std::string_view result;
};

// One table entry. `impl.name` equals `name`; `variadic` is nullptr for a
// function with fixed parameters.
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

// The built-in entries in table order.
std::span<const CatalogueEntry> builtin_catalogue();

// First entry whose name or alias equals `upper_name` byte for byte.
const CatalogueEntry* find_catalogue_entry(std::string_view upper_name);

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
