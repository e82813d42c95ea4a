// The module-level functions: each is defined in the source file of its topic
// with module_function<...>() (frame/entry.h) and declared here, where
// kModuleFunctions puts it in the documented order.
#pragma once

#include "python/frame/entry.h"

namespace quilm::py {

extern const FunctionDef evaluate_function;  // evaluate.cpp
extern const FunctionDef list_functions_function;  // catalogue.cpp
extern const FunctionDef extract_refs_function;  // refs.cpp
extern const FunctionDef formula_tokens_function;  // refs.cpp
extern const FunctionDef rewrite_refs_for_deletion_function;  // refs.cpp
extern const FunctionDef adjust_refs_for_deletion_function;  // refs.cpp
extern const FunctionDef adjust_refs_for_insertion_function;  // refs.cpp
extern const FunctionDef adjust_refs_for_column_block_move_function;  // refs.cpp
extern const FunctionDef adjust_refs_for_column_block_move_data_following_function;  // refs.cpp
extern const FunctionDef adjust_refs_for_row_block_move_function;  // refs.cpp
extern const FunctionDef adjust_refs_for_row_block_move_data_following_function;  // refs.cpp
extern const FunctionDef shift_formula_refs_function;  // refs.cpp
extern const FunctionDef parse_range_function;  // refs.cpp
extern const FunctionDef is_unbounded_range_function;  // refs.cpp
extern const FunctionDef parse_cell_id_function;  // refs.cpp
extern const FunctionDef col_to_index_function;  // refs.cpp
extern const FunctionDef index_to_col_function;  // refs.cpp
extern const FunctionDef cell_id_function;  // refs.cpp
extern const FunctionDef signature_help_function;  // assist.cpp

// The module functions in their documented order.
inline const FunctionDef* const kModuleFunctions[] = {
    &evaluate_function,
    &extract_refs_function,
    &formula_tokens_function,
    &rewrite_refs_for_deletion_function,
    &adjust_refs_for_deletion_function,
    &adjust_refs_for_insertion_function,
    &adjust_refs_for_column_block_move_function,
    &adjust_refs_for_column_block_move_data_following_function,
    &adjust_refs_for_row_block_move_function,
    &adjust_refs_for_row_block_move_data_following_function,
    &shift_formula_refs_function,
    &parse_range_function,
    &is_unbounded_range_function,
    &parse_cell_id_function,
    &col_to_index_function,
    &index_to_col_function,
    &cell_id_function,
    &list_functions_function,
    &signature_help_function,
};

}  // namespace quilm::py
