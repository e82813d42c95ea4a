// The date-time extension's registration: its six types, then its functions
// in their order, the list checked first as a whole.
#include "datetime/register_datetime.h"

#include <memory>

#include "datetime/functions/function_list.h"
#include "datetime/types/temporal_type.h"

namespace quilm::datetime {

std::optional<std::string> register_datetime(Registry& registry) {
  for (int k = 0; k < kTemporalKindCount; ++k) {
    if (auto error = registry.register_type(std::make_shared<TemporalType>(static_cast<TemporalKind>(k)))) return error;
  }
  const auto functions = make_datetime_functions();
  // The list against the built-in names and against itself, before any user
  // registration is involved: registered first on an empty registry of its
  // own, which refuses exactly those collisions with the same message.
  Registry own;
  for (const auto& f : functions) {
    if (auto error = own.register_function(f)) return error;
  }
  for (const auto& f : functions) {
    if (auto error = registry.register_function(f)) return error;
  }
  return std::nullopt;
}

}  // namespace quilm::datetime
