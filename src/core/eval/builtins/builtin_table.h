// The built-in function table: the rows of every family in the fixed listing
// order, and the lookups by name. The evaluator dispatches here after custom
// functions, registration refuses the names found here, and the help
// features (catalogue.h) list the same rows, so names, aliases and order can
// never drift apart.
#pragma once

#include <span>
#include <string_view>

#include "core/eval/builtins/catalogue_row.h"

namespace quilm {

// The built-in rows in table order.
std::span<const CatalogueEntry> builtin_catalogue();

// First row whose name or alias equals `upper_name` byte for byte.
const CatalogueEntry* find_catalogue_entry(std::string_view upper_name);

// The built-in whose name or alias equals `upper_name` exactly, or nullptr.
const BuiltinImpl* find_builtin(std::string_view upper_name);

// True when `upper_name` is a built-in's name or alias (registration refuses
// custom functions so named).
bool is_builtin_name(std::string_view upper_name);

}  // namespace quilm
