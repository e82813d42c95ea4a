// The twelve URL functions in their registration order (URL_SCHEME, ...,
// URL_JOIN). register_url registers this list one function at a time.
#pragma once

#include <memory>
#include <vector>

#include "core/extension/custom.h"

namespace quilm::url {

std::vector<std::shared_ptr<const CustomFunction>> make_url_functions();

}  // namespace quilm::url
