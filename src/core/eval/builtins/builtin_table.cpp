// Built-in lookup for evaluation and registration, answered from the
// catalogue table so that the names the evaluator dispatches on and the names
// the help features list are the same entries.
#include "core/eval/builtins.h"
#include "core/eval/catalogue.h"

namespace quilm {

const BuiltinImpl* find_builtin(std::string_view upper_name) {
  const CatalogueEntry* e = find_catalogue_entry(upper_name);
  return e ? &e->impl : nullptr;
}

bool is_builtin_name(std::string_view upper_name) { return find_catalogue_entry(upper_name) != nullptr; }

}  // namespace quilm
