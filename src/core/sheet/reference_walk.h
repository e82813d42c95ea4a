// The cells a formula's tree refers to, seen from the cell that holds it:
// what recalculation orders the formula after. Shared by the full build of
// the order and by its repairs.
#pragma once

#include <cstdint>
#include <optional>

#include "core/sheet/cell_index.h"
#include "core/syntax/expr.h"
#include "core/values/cell_rect.h"

namespace quilm {

inline RefOrigin origin_of(OneBasedCoord c) { return RefOrigin{c.row, c.col}; }

// Interned cells referenced by a tree seen from `o`: emit(idx) for each
// single reference and for every indexed cell inside each range (in no
// particular order: only the set of a formula's precedents matters for the
// ordering). A range of more than MAX_CELLS cells refers to nothing: its
// evaluation fails and reads nothing. Whole columns and rows end at the
// sheet's extent.
template <class Emit>
void walk_refs(const Expr& e, RefOrigin o, const CellIndex& index, uint32_t max_row, uint32_t max_col,
               Emit& emit) {
  auto rect = [&](uint32_t r1, uint32_t c1, uint32_t r2, uint32_t c2) {
    std::optional<CellRect> bounded = bounded_rect(r1, c1, r2, c2);
    if (!bounded) return;
    index.for_each_in(*bounded, [&](OneBasedCoord, uint32_t idx) { emit(idx); });
  };
  switch (e.kind) {
    case ExprKind::CellRef:
    case ExprKind::SpillRef:
      if (auto idx = index.find(OneBasedCoord{e.row_at(o), e.col_at(o)})) emit(*idx);
      return;
    case ExprKind::Range:
      rect(e.row_at(o), e.col_at(o), e.row2_at(o), e.col2_at(o));
      return;
    case ExprKind::ColumnRange:
      rect(1, e.col, max_row, e.col2);
      return;
    case ExprKind::RowRange:
      rect(e.row, 1, e.row2, max_col);
      return;
    default:
      for (const Expr& child : e.kids()) walk_refs(child, o, index, max_row, max_col, emit);
  }
}

}  // namespace quilm
