// Switching the URL extension on for one sheet's registry: its twelve
// formula functions (it has no cell types).
#pragma once

#include <optional>
#include <string>

#include "core/eval/registry.h"

namespace quilm::url {

// Registers the functions of make_url_functions() (URL_SCHEME ... URL_JOIN)
// in order, one at a time; returns the first registry error and stops there
// (earlier registrations stay).
std::optional<std::string> register_url(Registry& registry);

}  // namespace quilm::url
