// Placeholder table until the built-in functions land.
#include "core/builtins.h"

namespace quilm {

const BuiltinImpl* find_builtin(std::string_view) { return nullptr; }
bool is_builtin_name(std::string_view) { return false; }

}  // namespace quilm
