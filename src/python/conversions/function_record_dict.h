// Function metadata as the Python dicts that list_functions and signature help
// return: {"name", "aliases", "category", "params", "variadic", "description",
// "examples"}.
#pragma once

#include "core/eval/catalogue.h"
#include "python/frame/owned.h"

namespace quilm::py {

PyOwned function_record_to_python(const quilm::FunctionRecord& record);
// A list of the records of list_function_records(registry).
PyOwned function_list_to_python(const quilm::RegistrySnapshot* registry);

}  // namespace quilm::py
