// Reference rewriting for inserted and deleted rows and columns, on one
// formula text at a time. Index lists are zero-based and may come in any
// order; for insertion every element counts (a repeat inserts twice), for
// deletion they form a set. Each function returns the input text itself when
// nothing is rewritten, and never fails: a text that does not lex is returned
// unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quilm::refs {

// The text as it must read after inserting: references at or past an
// insertion point move outward, "$" markers kept. A reference pushed past
// the last addressable row or column becomes "#REF!".
std::string adjust_refs_for_insertion(std::string_view formula,
                                      std::span<const uint32_t> inserted_cols,
                                      std::span<const uint32_t> inserted_rows);

// The text as it must read after deleting: references into deleted cells
// become "#REF!", ranges shrink, the rest renumber; rewritten references are
// plain A1 text without "$" markers.
std::string adjust_refs_for_deletion(std::string_view formula,
                                     std::span<const uint32_t> deleted_cols,
                                     std::span<const uint32_t> deleted_rows);

// Marks with "#REF!" the cells and range endpoints that a deletion removes,
// in the text as it reads before the deletion; nothing is renumbered.
std::string rewrite_refs_for_deletion(std::string_view formula,
                                      std::span<const uint32_t> deleted_cols,
                                      std::span<const uint32_t> deleted_rows);

}  // namespace quilm::refs
