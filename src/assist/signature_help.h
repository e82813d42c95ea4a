// Signature help: which function call the cursor of a formula is inside and
// which of its arguments is being typed. Works on the text before the cursor
// only, with the formula lexer; it never fails, whatever the formula or
// cursor.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/eval/catalogue.h"
#include "core/eval/registry_snapshot.h"

namespace quilm::assist {

struct SignatureHelp {
  // A custom function's record views its name in `registry`: keep that
  // snapshot alive while using the answer.
  FunctionRecord function;
  // Commas typed so far in the call; not limited to the parameter count.
  uint64_t active_param = 0;
};

// Names resolve through the built-in table (names and aliases) and then, when
// `registry` is given, its custom functions ignoring ASCII case.
std::optional<SignatureHelp> signature_help(std::string_view formula, uint64_t cursor,
                                            const RegistrySnapshot* registry);

}  // namespace quilm::assist
