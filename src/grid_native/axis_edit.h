// One structural edit of the grid on one axis: rows or columns inserted,
// deleted or moved as a block. It says where every cell goes (or that its row
// or column is gone) and rewrites a formula text with the reference rewriting
// of the module's tooling, so that cells and formulas move by one rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grid_native/cell_address.h"

namespace quilm::grid {

enum class EditKind : int {
  InsertRows = 0,
  DeleteRows = 1,
  InsertCols = 2,
  DeleteCols = 3,
  MoveRows = 4,  // references follow the data (data-following rewriting)
  MoveCols = 5,
};

class AxisEdit {
 public:
  // Insert and delete take (index, count); a move takes (src_start, src_end,
  // final_start). Arguments are checked by the caller (valid_edit).
  AxisEdit(EditKind kind, uint32_t a, uint32_t b, uint32_t c);

  bool on_rows() const { return kind_ == EditKind::InsertRows || kind_ == EditKind::DeleteRows || kind_ == EditKind::MoveRows; }

  // Where an index of the edited axis goes; nothing when it is deleted.
  // An insertion may push an index past kMaxIndex: the result is 64-bit.
  std::optional<uint64_t> map_index(uint32_t i) const;

  // Where a cell goes, or nothing when its row or column is deleted.
  // Precondition: no index is pushed past kMaxIndex (checked by the caller).
  std::optional<CellAddress> map_cell(CellAddress a) const;

  // The formula as it reads after the edit (the input itself when unchanged).
  std::string rewrite(std::string_view formula) const;

  // Which piece of the edit's index map a row (for a row edit) falls in: the
  // map is the identity or a shift by a constant on each piece. Insertion:
  // before the point, moved, pushed off the grid; deletion: before, deleted,
  // after. A move also rewrites a range by the bounding box of its image,
  // which compares its ends with the block's and the landing place's ends:
  // each of those indices, and its neighbours, is a piece of its own, and so
  // is every run of indices between them. 0 for every index of a column edit.
  int row_piece(uint64_t index) const;

  // The lowest index the edit touches: a reference to a row (or column)
  // below it stays as written, so a formula whose row numbers (or column
  // letters) all lie below it needs no rewriting.
  uint64_t first_affected() const { return first_affected_; }

 private:
  EditKind kind_;
  uint32_t a_, b_, c_;
  std::vector<uint32_t> indices_;  // the inserted or deleted indices
  std::vector<uint64_t> move_bounds_;  // a row move's piece bounds, ascending
  uint64_t first_affected_ = 0;
};

// An explanation when the arguments describe no valid edit (a count of 0 or
// beyond kMaxEditCount, a block past the last index), else nothing.
inline constexpr uint32_t kMaxEditCount = 1048576;
std::optional<std::string> invalid_edit(EditKind kind, uint64_t a, uint64_t b, uint64_t c);

}  // namespace quilm::grid
