// Declarations of the Sheet methods, each defined in the source file of its
// topic with sheet_method<...>() (entry.h). sheet_type.cpp orders them.
#pragma once

#include "python/entry.h"

namespace quilm::py {

// None yet: the sheet engine comes next.

}  // namespace quilm::py
