// Declarations of the Sheet methods, each defined in the source file of its
// topic with sheet_method<...>() (entry.h). sheet_type.cpp orders them.
#pragma once

#include <span>

#include "python/entry.h"

namespace quilm::py {

extern const FunctionDef set_cells_method;        // sheet_cells.cpp
extern const FunctionDef set_cells_typed_method;  // sheet_cells.cpp
extern const FunctionDef try_parse_method;        // sheet_registration.cpp
extern const FunctionDef get_method;              // sheet_cells.cpp
extern const FunctionDef get_all_method;          // sheet_cells.cpp
extern const FunctionDef get_typed_method;        // sheet_cells.cpp
extern const FunctionDef get_all_typed_method;    // sheet_cells.cpp
extern const FunctionDef get_array_typed_method;  // sheet_spills.cpp
extern const FunctionDef set_name_method;         // sheet_names.cpp
extern const FunctionDef remove_name_method;      // sheet_names.cpp
extern const FunctionDef get_name_method;         // sheet_names.cpp
extern const FunctionDef names_method;            // sheet_names.cpp
extern const FunctionDef spill_at_method;         // sheet_spills.cpp
extern const FunctionDef owner_of_method;         // sheet_spills.cpp
extern const FunctionDef get_array_method;        // sheet_spills.cpp
extern const FunctionDef pin_value_method;        // sheet_spills.cpp
extern const FunctionDef unpin_value_method;      // sheet_spills.cpp
extern const FunctionDef pinned_cells_method;     // sheet_spills.cpp
extern const FunctionDef is_pinned_method;        // sheet_spills.cpp
extern const FunctionDef register_type_method;    // sheet_registration.cpp
extern const FunctionDef register_function_method;  // sheet_registration.cpp
extern const FunctionDef complete_method;         // module_assist.cpp
// register_url and the other extensions' methods, one per extension built
// into this module, in documented order (sheet_extensions.cpp).
std::span<const FunctionDef> extension_methods();
extern const FunctionDef list_functions_method;   // function_record_dict.cpp
extern const FunctionDef signature_help_method;   // module_assist.cpp

}  // namespace quilm::py
