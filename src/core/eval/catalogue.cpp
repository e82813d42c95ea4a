// The catalogue table: the built-ins in their fixed listing order. The rows
// themselves (help texts and implementations) live beside their bodies in the
// family files of builtins/; this file keeps only the order of the families,
// which is part of the behaviour: listing, completion and name lookup all
// follow it.
#include "core/eval/catalogue.h"

#include <vector>

#include "core/eval/builtins/families.h"
#include "core/values/unicode.h"

namespace quilm {
namespace {

// The listing order: the families in this order, each family's rows in its
// own order.
constexpr std::span<const CatalogueEntry> (*kFamilies[])() = {
    builtins::aggregate_rows,  builtins::rounding_rows, builtins::if_rows,   builtins::text_rows,
    builtins::sequence_rows,   builtins::transpose_rows, builtins::filter_rows, builtins::sort_rows,
    builtins::unique_rows,
};

// The rows of all families, copied once into one contiguous table (entries
// are views into static data, so the copy is small and never changes).
const std::vector<CatalogueEntry>& table() {
  static const std::vector<CatalogueEntry> rows = [] {
    std::vector<CatalogueEntry> all;
    for (auto family : kFamilies) {
      std::span<const CatalogueEntry> part = family();
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }();
  return rows;
}

constexpr ParamInfo kCustomArgs{"args", "", true};

}  // namespace

std::string_view category_text(Category c) {
  switch (c) {
    case Category::Math:
      return "Math";
    case Category::Statistical:
      return "Statistical";
    case Category::Logical:
      return "Logical";
    case Category::Text:
      return "Text";
    case Category::Array:
      return "Array";
  }
  return "";
}

std::span<const CatalogueEntry> builtin_catalogue() { return table(); }

const CatalogueEntry* find_catalogue_entry(std::string_view upper_name) {
  for (const CatalogueEntry& e : table()) {
    if (e.name == upper_name) return &e;
    for (std::string_view alias : e.aliases)
      if (alias == upper_name) return &e;
  }
  return nullptr;
}

FunctionRecord record_of(const CatalogueEntry& e) {
  FunctionRecord r{e.name, e.aliases, category_text(e.category), e.params, std::nullopt, e.description, e.examples};
  if (e.variadic) r.variadic = *e.variadic;
  return r;
}

FunctionRecord custom_record(std::string_view name) {
  return FunctionRecord{name, {}, CUSTOM_CATEGORY, {}, kCustomArgs, "", {}};
}

std::vector<FunctionRecord> list_function_records(const RegistrySnapshot* registry) {
  std::vector<FunctionRecord> out;
  out.reserve(table().size() + (registry ? registry->functions.size() : 0));
  for (const CatalogueEntry& e : table()) out.push_back(record_of(e));
  if (registry)
    for (const RegisteredFunction& f : registry->functions) out.push_back(custom_record(f.name));
  return out;
}

std::optional<FunctionRecord> lookup_function_record(std::string_view upper_name, const RegistrySnapshot* registry) {
  if (const CatalogueEntry* e = find_catalogue_entry(upper_name)) return record_of(*e);
  if (registry)
    for (const RegisteredFunction& f : registry->functions)
      if (ascii_iequals(f.name, upper_name)) return custom_record(f.name);
  return std::nullopt;
}

}  // namespace quilm
