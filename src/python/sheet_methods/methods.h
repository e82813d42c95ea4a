// The Sheet methods: each is defined in the source file of its topic with
// sheet_method<...>() (frame/entry.h) and declared here, where
// kSheetMethods puts it in the order the class documents its methods.
#pragma once

#include <span>

#include "python/frame/entry.h"

namespace quilm::py {

extern const FunctionDef set_cells_method;  // cells.cpp
extern const FunctionDef set_cells_typed_method;  // cells.cpp
extern const FunctionDef try_parse_method;  // registration.cpp
extern const FunctionDef get_method;  // cells.cpp
extern const FunctionDef get_all_method;  // cells.cpp
extern const FunctionDef get_typed_method;  // cells.cpp
extern const FunctionDef get_all_typed_method;  // cells.cpp
extern const FunctionDef get_array_typed_method;  // spills.cpp
extern const FunctionDef set_name_method;  // names.cpp
extern const FunctionDef remove_name_method;  // names.cpp
extern const FunctionDef get_name_method;  // names.cpp
extern const FunctionDef names_method;  // names.cpp
extern const FunctionDef spill_at_method;  // spills.cpp
extern const FunctionDef owner_of_method;  // spills.cpp
extern const FunctionDef get_array_method;  // spills.cpp
extern const FunctionDef pin_value_method;  // spills.cpp
extern const FunctionDef unpin_value_method;  // spills.cpp
extern const FunctionDef pinned_cells_method;  // spills.cpp
extern const FunctionDef is_pinned_method;  // spills.cpp
extern const FunctionDef register_type_method;  // registration.cpp
extern const FunctionDef register_function_method;  // registration.cpp
extern const FunctionDef complete_method;  // module_functions/assist.cpp
// register_url and the other extensions' methods, one per extension built
// into this module, in documented order (extensions.cpp).
std::span<const FunctionDef> extension_methods();
extern const FunctionDef list_functions_method;  // module_functions/catalogue.cpp
extern const FunctionDef signature_help_method;  // module_functions/assist.cpp
extern const FunctionDef force_full_recalculation_method;  // full_recalculation_switch.cpp (private)

// Where the extension methods (extension_methods()) go in the method table.
inline constexpr const FunctionDef* kExtensionMethodsHere = nullptr;

// The method table in the order the class documents its methods.
inline const FunctionDef* const kSheetMethods[] = {
    &set_cells_method,
    &set_cells_typed_method,
    &try_parse_method,
    &get_method,
    &get_all_method,
    &get_typed_method,
    &get_all_typed_method,
    &get_array_typed_method,
    &set_name_method,
    &remove_name_method,
    &get_name_method,
    &names_method,
    &spill_at_method,
    &owner_of_method,
    &get_array_method,
    &pin_value_method,
    &unpin_value_method,
    &pinned_cells_method,
    &is_pinned_method,
    &register_type_method,
    &register_function_method,
    &complete_method,
    kExtensionMethodsHere,
    &list_functions_method,
    &signature_help_method,
    &force_full_recalculation_method,
};

// Creates the Sheet type with the methods of kSheetMethods
// (sheet_type.cpp). `module` may be NULL (a type owned by no
// module, as the binding tests use).
PyOwned create_sheet_type(PyObject* module);

}  // namespace quilm::py
