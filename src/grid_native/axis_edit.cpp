/*
 * Applies one insert, delete or move of rows or columns to indices, cell addresses and formula
 * text, and checks the raw arguments of such an edit. The constructor precomputes what later calls
 * read. For insert and delete this is the index list handed to the refs rewriters; for a move it
 * is a sorted, de-duplicated set of boundary indices that row_piece searches. map_index gives
 * where an existing index lands, or nullopt when it is deleted, and map_cell applies that to the
 * coordinate on the edited axis. rewrite passes formula text to the refs function for the edit's
 * kind, and invalid_edit returns a message naming the first bound broken, or nullopt.
 */
#include "grid_native/axis_edit.h"

#include <algorithm>
#include <span>

#include "refs/block_move.h"
#include "refs/rewrite.h"

namespace quilm::grid {

AxisEdit::AxisEdit(EditKind kind, uint32_t a, uint32_t b, uint32_t c) : kind_(kind), a_(a), b_(b), c_(c) {
  switch (kind) {
    case EditKind::InsertRows:
    case EditKind::InsertCols:
      indices_.assign(b, a);  // every element counts: b rows inserted at a
      first_affected_ = a;
      break;
    case EditKind::DeleteRows:
    case EditKind::DeleteCols:
      indices_.resize(b);
      for (uint32_t k = 0; k < b; ++k) indices_[k] = a + k;
      first_affected_ = a;
      break;
    case EditKind::MoveRows:
    case EditKind::MoveCols: {
      first_affected_ = std::min(a, c);
      // The four ends are the block's first and last index before and after the move; each adds
      // itself and its two neighbours, with -1 skipped. Example: rows 2..3 moved to 5 give ends 2,
      // 3, 5 and 6, and bounds 1 to 7.
      const uint64_t ends[] = {a, b, c, uint64_t{c} + (b - a)};
      for (uint64_t end : ends) {
        if (end > 0) move_bounds_.push_back(end - 1);
        move_bounds_.push_back(end);
        move_bounds_.push_back(end + 1);
      }
      std::sort(move_bounds_.begin(), move_bounds_.end());
      move_bounds_.erase(std::unique(move_bounds_.begin(), move_bounds_.end()), move_bounds_.end());
      break;
    }
  }
}

std::optional<uint64_t> AxisEdit::map_index(uint32_t i) const {
  switch (kind_) {
    case EditKind::InsertRows:
    case EditKind::InsertCols:
      return i >= a_ ? uint64_t{i} + b_ : uint64_t{i};
    case EditKind::DeleteRows:
    case EditKind::DeleteCols:
      if (i < a_) return i;
      if (uint64_t{i} < uint64_t{a_} + b_) return std::nullopt;
      return uint64_t{i} - b_;
    case EditKind::MoveRows:
    case EditKind::MoveCols: {
      // `c_` is where the block's first index lands. For rows 2..3 moved to 5: 2 goes to 5 and 3
      // to 6, rows 4..6 shift up by 2 to 2..4, and row 7 stays.
      const uint64_t start = a_, end = b_, final_start = c_, len = end - start + 1;
      if (i >= start && i <= end) return uint64_t{i} - start + final_start;
      if (final_start < start && i >= final_start && i < start) return uint64_t{i} + len;
      const uint64_t final_end = final_start + (end - start);
      if (final_start > start && i > end && i <= final_end) return uint64_t{i} - len;
      return i;
    }
  }
  return i;
}

int AxisEdit::row_piece(uint64_t i) const {
  switch (kind_) {
    // Piece 0 lies before the insertion point, piece 1 is shifted but still within kMaxIndex, and
    // piece 2 is pushed past it.
    case EditKind::InsertRows: return i < a_ ? 0 : i + b_ <= kMaxIndex ? 1 : 2;
    case EditKind::DeleteRows: return i < a_ ? 0 : i < uint64_t{a_} + b_ ? 1 : 2;
    case EditKind::MoveRows: {
      const auto at = std::lower_bound(move_bounds_.begin(), move_bounds_.end(), i);
      const int k = static_cast<int>(at - move_bounds_.begin());
      // Each bound gets its own odd piece and each run between bounds an even one. With bounds
      // 1..7, row 0 is piece 0, row 4 is piece 7 and row 8 onwards is piece 14. Column edits all
      // give 0.
      return at != move_bounds_.end() && *at == i ? 2 * k + 1 : 2 * k;
    }
    default: return 0;
  }
}

std::optional<CellAddress> AxisEdit::map_cell(CellAddress a) const {
  std::optional<uint64_t> moved = map_index(on_rows() ? a.row : a.col);
  if (!moved) return std::nullopt;
  (on_rows() ? a.row : a.col) = static_cast<uint32_t>(*moved);
  return a;
}

std::string AxisEdit::rewrite(std::string_view formula) const {
  const std::span<const uint32_t> none, listed(indices_);
  switch (kind_) {
    case EditKind::InsertRows: return refs::adjust_refs_for_insertion(formula, none, listed);
    case EditKind::InsertCols: return refs::adjust_refs_for_insertion(formula, listed, none);
    case EditKind::DeleteRows: return refs::adjust_refs_for_deletion(formula, none, listed);
    case EditKind::DeleteCols: return refs::adjust_refs_for_deletion(formula, listed, none);
    case EditKind::MoveRows: return refs::adjust_refs_for_row_block_move_data_following(formula, a_, b_, c_);
    case EditKind::MoveCols: return refs::adjust_refs_for_column_block_move_data_following(formula, a_, b_, c_);
  }
  return std::string(formula);
}

std::optional<std::string> invalid_edit(EditKind kind, uint64_t a, uint64_t b, uint64_t c) {
  switch (kind) {
    case EditKind::InsertRows:
    case EditKind::InsertCols:
    case EditKind::DeleteRows:
    case EditKind::DeleteCols:
      if (a > kMaxIndex) return "index must be from 0 to " + std::to_string(kMaxIndex);
      if (b < 1 || b > kMaxEditCount) return "count must be from 1 to " + std::to_string(kMaxEditCount);
      if ((kind == EditKind::DeleteRows || kind == EditKind::DeleteCols) && a + b - 1 > kMaxIndex)
        return "the deleted block reaches past the last index " + std::to_string(kMaxIndex);
      return std::nullopt;
    case EditKind::MoveRows:
    case EditKind::MoveCols:
      // This is checked first so that b - a on the next line cannot wrap.
      if (a > b) return "src_end must not be below src_start";
      if (b > kMaxIndex || c > kMaxIndex || c + (b - a) > kMaxIndex)
        return "the moved block reaches past the last index " + std::to_string(kMaxIndex);
      return std::nullopt;
  }
  return "unknown edit";
}

}  // namespace quilm::grid
