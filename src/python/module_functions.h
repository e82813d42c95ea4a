// Declarations of the module-level functions, each defined in the source file
// of its topic with module_function<...>() (entry.h). module.cpp orders them.
#pragma once

#include "python/entry.h"

namespace quilm::py {

extern const FunctionDef evaluate_function;  // evaluate.cpp

}  // namespace quilm::py
