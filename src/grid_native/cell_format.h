// The pieces of the version-2 cell chunk format (cell_codec.h) that its
// writer and its reader share: the header byte, and the state a chunk's
// records are read against (the previous canonical id, and the last formula
// of each column).
#pragma once

#include <cstdint>
#include <unordered_map>

#include "grid_native/cell_address.h"
#include "grid_native/filled_formula.h"

namespace quilm::grid {

enum Form : uint8_t { kTextId = 0, kNextColumn = 1, kNextRow = 2, kNextLine = 3, kPlace = 4 };
enum Kind : uint8_t {
  kRaw = 0, kFilled = 1, kString = 2, kNumber = 3, kFalse = 4, kTrue = 5, kCustom = 6, kKinds = 7
};
inline constexpr int kKindShift = 3;

// The canonical ids of a chunk so far: the previous one's place, and the
// column of the last one not written as "the next column".
struct Places {
  bool any = false;
  CellAddress last;
  uint32_t line_col = 0;

  Form form_of(CellAddress a) const {
    if (!any) return kPlace;
    if (a.row == last.row && uint64_t{a.col} == uint64_t{last.col} + 1) return kNextColumn;
    if (uint64_t{a.row} == uint64_t{last.row} + 1 && a.col == last.col) return kNextRow;
    if (uint64_t{a.row} == uint64_t{last.row} + 1 && a.col == line_col) return kNextLine;
    return kPlace;
  }
  void note(CellAddress a, Form form) {
    if (form != kNextColumn) line_col = a.col;
    last = a;
    any = true;
  }
};

// The last raw formula of each column of a chunk, one lookup per formula in
// the usual case of a run of cells in the same column.
class ColumnFormulas {
 public:
  ColumnFormula* find(uint32_t col) {
    if (cached_ && cached_col_ == col) return cached_;
    auto it = by_col_.find(col);
    if (it == by_col_.end()) return nullptr;
    cached_col_ = col;
    return cached_ = &it->second;
  }
  ColumnFormula& at(uint32_t col) {
    if (ColumnFormula* f = find(col)) return *f;
    cached_col_ = col;
    return *(cached_ = &by_col_[col]);
  }
  void clear() {
    by_col_.clear();
    cached_ = nullptr;
  }

 private:
  std::unordered_map<uint32_t, ColumnFormula> by_col_;  // nodes: pointers stay valid
  ColumnFormula* cached_ = nullptr;
  uint32_t cached_col_ = 0;
};

}  // namespace quilm::grid
