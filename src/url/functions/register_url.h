// Registration of the URL extension's twelve functions on a sheet's registry.
#pragma once

#include <optional>
#include <string>

#include "core/extension/registry.h"

namespace quilm {

// Registers URL_SCHEME ... URL_JOIN in order, one at a time; returns the
// first registry error and stops there (earlier registrations stay).
std::optional<std::string> register_url_functions(Registry& registry);

}  // namespace quilm
