// Reference rewriting for moving a contiguous block of rows or columns. A
// move permutes the indices of one axis, so references follow their cells and
// nothing is ever lost: no "#REF!" comes from a move. Ranges over the moving
// axis become the smallest interval holding every cell they held (the
// interior bounding box).
//
// The plain functions are for cell formulas: a bounded range there is a
// positional rectangle and stays as written. The data-following ones are for
// texts whose bounded ranges denote particular cells (named-range
// definitions): their ranges follow the data too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quilm::refs {

// src_start..src_end (inclusive) is the block; final_start is where its first
// index lands in the layout after the move. The text is returned unchanged
// when src_start == final_start, when src_end < src_start, or when the moved
// block would reach past the last addressable row or column.
std::string adjust_refs_for_row_block_move(std::string_view formula, uint32_t src_start,
                                           uint32_t src_end, uint32_t final_start);
std::string adjust_refs_for_row_block_move_data_following(std::string_view formula,
                                                          uint32_t src_start, uint32_t src_end,
                                                          uint32_t final_start);
std::string adjust_refs_for_column_block_move(std::string_view formula, uint32_t src_start,
                                              uint32_t src_end, uint32_t final_start);
std::string adjust_refs_for_column_block_move_data_following(std::string_view formula,
                                                             uint32_t src_start,
                                                             uint32_t src_end,
                                                             uint32_t final_start);

}  // namespace quilm::refs
