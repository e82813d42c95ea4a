// The table: the built-ins in their fixed listing order. The rows themselves
// (help texts and implementations) live beside their bodies in the family
// files; this file keeps only the order of the families, which is part of
// the behaviour: listing, completion and name lookup all follow it.
#include "core/eval/builtins/builtin_table.h"

#include <vector>

#include "core/eval/builtins/families.h"

namespace quilm {
namespace {

// The listing order: the families in this order, each family's rows in its
// own order.
constexpr std::span<const CatalogueEntry> (*kFamilies[])() = {
    builtins::aggregate_rows,  builtins::rounding_rows, builtins::if_rows,   builtins::text_rows,
    builtins::sequence_rows,   builtins::transpose_rows, builtins::filter_rows, builtins::sort_rows,
    builtins::unique_rows,
};

// The rows of all families, copied once into one contiguous table (rows are
// views into static data, so the copy is small and never changes).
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

}  // namespace

std::span<const CatalogueEntry> builtin_catalogue() { return table(); }

const CatalogueEntry* find_catalogue_entry(std::string_view upper_name) {
  for (const CatalogueEntry& e : table()) {
    if (e.name == upper_name) return &e;
    for (std::string_view alias : e.aliases)
      if (alias == upper_name) return &e;
  }
  return nullptr;
}

const BuiltinImpl* find_builtin(std::string_view upper_name) {
  const CatalogueEntry* e = find_catalogue_entry(upper_name);
  return e ? &e->impl : nullptr;
}

bool is_builtin_name(std::string_view upper_name) { return find_catalogue_entry(upper_name) != nullptr; }

}  // namespace quilm
