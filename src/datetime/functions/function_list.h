// The date-time formula functions in their registration order (DATE, TODAY,
// PARSE_DATE, YEARS, ..., DATEADD, DATESUB). register_datetime collects this
// list, checks it against the built-in names and itself, then registers the
// functions one by one.
#pragma once

#include <memory>
#include <vector>

#include "core/extension/custom.h"

namespace quilm::datetime {

std::vector<std::shared_ptr<const CustomFunction>> make_datetime_functions();

}  // namespace quilm::datetime
