// Declarations of the module-level functions, each defined in the source file
// of its topic with module_function<...>() (frame/entry.h). module.cpp orders them.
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

}  // namespace quilm::py
