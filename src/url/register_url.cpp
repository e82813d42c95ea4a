// The URL extension's registration: its functions in their order.
#include "url/register_url.h"

#include "url/functions/function_list.h"

namespace quilm::url {

std::optional<std::string> register_url(Registry& registry) {
  for (const auto& function : make_url_functions()) {
    if (auto error = registry.register_function(function)) return error;
  }
  return std::nullopt;
}

}  // namespace quilm::url
