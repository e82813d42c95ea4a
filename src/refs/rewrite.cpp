// Insertion and deletion rewriting over the shared reference walk. Each
// function is a small visitor: map the endpoints on their axes, decide
// whether anything changed, and write the replacement straight into the
// output.
#include "refs/rewrite.h"

#include <algorithm>

#include "refs/a1.h"
#include "refs/axis_map.h"
#include "refs/ref_rewriter.h"

namespace quilm::refs {
namespace {

constexpr std::string_view kRef = "#REF!";

// Replaces the whole match.
std::string& replace_all(FormulaEditor& editor, const RefMatch& m) {
  // Covers from the first token's start to the last token's end, so a range's colon is replaced
  // along with its endpoints.
  return editor.replace(m.first.begin, m.last.end);
}

// Insertion of one cell endpoint; false when it leaves the addressable grid.
bool insert_cell(const SortedIndices& cols, const SortedIndices& rows, CellEndpoint& e,
                 bool& changed) {
  // Mapped values are 64-bit so that a position pushed past the grid can be detected before
  // narrowing.
  uint64_t col = map_inserted(cols, e.col);
  uint64_t row = map_inserted(rows, e.row);
  // Updated before the fit check, so an endpoint that overflows still counts as changed and gets
  // "#REF!" written.
  changed = changed || col != e.col || row != e.row;
  if (col > kMaxWrittenIndex || row > kMaxWrittenIndex) return false;
  e.col = static_cast<uint32_t>(col);
  e.row = static_cast<uint32_t>(row);
  return true;
}

}  // namespace

std::string adjust_refs_for_insertion(std::string_view formula,
                                      std::span<const uint32_t> inserted_cols,
                                      std::span<const uint32_t> inserted_rows) {
  // With nothing inserted, the input is returned without lexing.
  if (inserted_cols.empty() && inserted_rows.empty()) return std::string(formula);
  const SortedIndices cols(inserted_cols, false), rows(inserted_rows, false);
  return rewrite_references(formula, [&](const RefMatch& m, FormulaEditor& editor) {
    bool changed = false;
    if (m.shape == RefShape::Cell || m.shape == RefShape::Range) {
      // A cell fills both slots with its one endpoint, so the two shapes share one path; only e[0]
      // is written for a cell.
      CellEndpoint e[2] = {*m.cells[0], m.shape == RefShape::Range ? *m.cells[1] : *m.cells[0]};
      bool fits = insert_cell(cols, rows, e[0], changed);
      // The order keeps insert_cell from being skipped by short-circuiting, so the second endpoint
      // is always mapped and can set changed.
      if (m.shape == RefShape::Range) fits = insert_cell(cols, rows, e[1], changed) && fits;
      // A reference that does not move leaves the editor alone, so an untouched formula is never
      // copied.
      if (!changed) return;
      std::string& out = replace_all(editor, m);
      // If either endpoint leaves the grid, the whole reference becomes "#REF!".
      if (!fits) {
        out += kRef;
        return;
      }
      if (m.shape == RefShape::Range) {
        append_cell_range(out, e[0], e[1]);
      } else {
        append_cell_endpoint(out, e[0]);
      }
      return;
    }
    // Whole-column and whole-row ranges map only the axis they span.
    const bool on_rows = m.shape == RefShape::WholeRows;
    const SortedIndices& axis = on_rows ? rows : cols;
    AxisEndpoint e[2] = {*m.axes[0], *m.axes[1]};
    bool fits = true;
    for (AxisEndpoint& end : e) {
      uint64_t mapped = map_inserted(axis, end.index);
      changed = changed || mapped != end.index;
      fits = fits && mapped <= kMaxWrittenIndex;
      // A narrowed value is written only when fits holds; otherwise "#REF!" replaces the match.
      end.index = static_cast<uint32_t>(mapped);
    }
    if (!changed) return;
    std::string& out = replace_all(editor, m);
    if (!fits) {
      out += kRef;
      return;
    }
    append_axis_range(out, e[0], e[1], on_rows);
  });
}

std::string adjust_refs_for_deletion(std::string_view formula,
                                     std::span<const uint32_t> deleted_cols,
                                     std::span<const uint32_t> deleted_rows) {
  if (deleted_cols.empty() && deleted_rows.empty()) return std::string(formula);
  const SortedIndices cols(deleted_cols, true), rows(deleted_rows, true);
  return rewrite_references(formula, [&](const RefMatch& m, FormulaEditor& editor) {
    if (m.shape == RefShape::Cell) {
      const CellEndpoint& e = *m.cells[0];
      // A cell on any deleted row or column is gone.
      if (cols.contains(e.col) || rows.contains(e.row)) {
        replace_all(editor, m) += kRef;
        return;
      }
      uint32_t col = map_deleted(cols, e.col), row = map_deleted(rows, e.row);
      // Only a cell whose row or column number moved is rewritten.
      if (col != e.col || row != e.row) append_cell(replace_all(editor, m), row, col);
      return;
    }
    // Ranges: one interval per axis that the range spans.
    const bool has_cols = m.shape != RefShape::WholeRows;
    // Both intervals start as surviving, so the axis that a whole-column or whole-row range does
    // not span never forces "#REF!".
    SurvivingInterval col_span{true, 0, 0}, row_span{true, 0, 0};
    bool changed = false;
    auto take = [&](const SortedIndices& deleted, uint32_t a, uint32_t b, SurvivingInterval& s) {
      // Endpoints are ordered first, so a changed "B5:A1" is written back low to high.
      uint32_t low = std::min(a, b), high = std::max(a, b);
      s = map_deleted_interval(deleted, low, high);
      // Counts as a change when the interval vanishes or either bound moves.
      changed = changed || !s.survives || s.low != low || s.high != high;
    };
    if (m.shape == RefShape::Range) {
      take(cols, m.cells[0]->col, m.cells[1]->col, col_span);
      take(rows, m.cells[0]->row, m.cells[1]->row, row_span);
    } else {
      take(has_cols ? cols : rows, m.axes[0]->index, m.axes[1]->index,
           has_cols ? col_span : row_span);
    }
    if (!changed) return;
    std::string& out = replace_all(editor, m);
    // A range with every column or every row deleted becomes "#REF!".
    if (!col_span.survives || !row_span.survives) {
      out += kRef;
    } else if (m.shape == RefShape::Range) {
      // Each corner is given as row then column.
      append_cell_range(out, {row_span.low, col_span.low}, {row_span.high, col_span.high});
    } else {
      const SurvivingInterval& span = has_cols ? col_span : row_span;
      append_axis_range(out, {span.low}, {span.high}, !has_cols);
    }
  });
}

std::string rewrite_refs_for_deletion(std::string_view formula,
                                      std::span<const uint32_t> deleted_cols,
                                      std::span<const uint32_t> deleted_rows) {
  // With nothing deleted, the input is returned without lexing.
  if (deleted_cols.empty() && deleted_rows.empty()) return std::string(formula);
  const SortedIndices cols(deleted_cols, true), rows(deleted_rows, true);
  return rewrite_references(formula, [&](const RefMatch& m, FormulaEditor& editor) {
    bool hit[2];
    for (int k = 0; k < 2; ++k) {
      switch (m.shape) {
        case RefShape::WholeColumns: hit[k] = cols.contains(m.axes[k]->index); break;
        case RefShape::WholeRows: hit[k] = rows.contains(m.axes[k]->index); break;
        default: {
          // For a cell, both passes read cells[0], so hit[0] equals hit[1] and a hit replaces the
          // whole cell.
          const CellEndpoint& e = *m.cells[m.shape == RefShape::Range ? k : 0];
          hit[k] = cols.contains(e.col) || rows.contains(e.row);
        }
      }
    }
    if (hit[0] && hit[1]) {
      replace_all(editor, m) += kRef;
    } else if (hit[0]) {
      // Only the hit endpoint's token is replaced, so with A1 deleted, "A1:B2" becomes "#REF!:B2".
      editor.replace(m.first.begin, m.first.end) += kRef;
    } else if (hit[1]) {
      editor.replace(m.last.begin, m.last.end) += kRef;
    }
  });
}

}  // namespace quilm::refs
