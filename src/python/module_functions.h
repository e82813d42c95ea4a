// Declarations of the module-level functions, each defined in the source file
// of its topic with module_function<...>() (entry.h). module.cpp orders them.
#pragma once

#include "python/entry.h"

namespace quilm::py {

extern const FunctionDef evaluate_function;        // evaluate.cpp
extern const FunctionDef list_functions_function;  // function_record_dict.cpp
extern const FunctionDef signature_help_function;  // module_assist.cpp

}  // namespace quilm::py
