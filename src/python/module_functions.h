// Declarations of the module-level functions, each defined in the source file
// of its topic with module_function<...>() (entry.h). module.cpp orders them.
#pragma once

#include "python/entry.h"

namespace quilm::py {

extern const FunctionDef evaluate_function;        // evaluate.cpp
extern const FunctionDef list_functions_function;  // function_record_dict.cpp
extern const FunctionDef extract_refs_function;  // module_refs.cpp
extern const FunctionDef formula_tokens_function;  // module_refs.cpp
extern const FunctionDef rewrite_refs_for_deletion_function;  // module_refs.cpp
extern const FunctionDef adjust_refs_for_deletion_function;  // module_refs.cpp
extern const FunctionDef adjust_refs_for_insertion_function;  // module_refs.cpp
extern const FunctionDef adjust_refs_for_column_block_move_function;  // module_refs.cpp
extern const FunctionDef adjust_refs_for_column_block_move_data_following_function;  // module_refs.cpp
extern const FunctionDef adjust_refs_for_row_block_move_function;  // module_refs.cpp
extern const FunctionDef adjust_refs_for_row_block_move_data_following_function;  // module_refs.cpp
extern const FunctionDef shift_formula_refs_function;  // module_refs.cpp
extern const FunctionDef parse_range_function;  // module_refs.cpp
extern const FunctionDef is_unbounded_range_function;  // module_refs.cpp
extern const FunctionDef parse_cell_id_function;  // module_refs.cpp
extern const FunctionDef col_to_index_function;  // module_refs.cpp
extern const FunctionDef index_to_col_function;  // module_refs.cpp
extern const FunctionDef cell_id_function;  // module_refs.cpp
extern const FunctionDef signature_help_function;  // module_assist.cpp

}  // namespace quilm::py
