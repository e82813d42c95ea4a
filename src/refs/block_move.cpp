// Block moves over the shared reference walk. One visitor serves all four
// functions, parameterised by the moving axis and the mode.
#include "refs/block_move.h"

#include <algorithm>

#include "refs/axis_map.h"
#include "refs/ref_rewriter.h"

namespace quilm::refs {
namespace {

// Positional leaves bounded cell ranges as written; DataFollowing replaces them with the bounding
// box of their moved cells. Single cells and whole rows or columns on the moving axis move in both
// modes.
enum class Mode { Positional, DataFollowing };

// Returns a reference to the moving coordinate, so one code path edits either rows or columns.
uint32_t& axis_of(CellEndpoint& e, bool rows) { return rows ? e.row : e.col; }

// Each visit either returns early when the reference's image equals its current indices, or
// renders new text into the buffer editor.replace gives for the matched source span.
std::string block_move(std::string_view formula, bool rows, Mode mode, uint32_t src_start,
                       uint32_t src_end, uint32_t final_start) {
  const BlockMoveMap move(src_start, src_end, final_start);
  // A block that would land (or come from) past the last addressable index
  // has no A1 image; such a move cannot happen on a real grid.
  if (!move.moves() || move.span_end() > kMaxWrittenIndex) return std::string(formula);
  return rewrite_references(formula, [&](const RefMatch& m, FormulaEditor& editor) {
    switch (m.shape) {
      case RefShape::Cell: {
        // The endpoint is copied whole, so its "$" markers and the other axis are kept and only
        // the moving coordinate is mapped. The span_end check above keeps every image within 32
        // bits, so the cast keeps it exact.
        CellEndpoint e = *m.cells[0];
        uint32_t& index = axis_of(e, rows);
        uint32_t mapped = static_cast<uint32_t>(move.map(index));
        if (mapped == index) return;
        index = mapped;
        append_cell_endpoint(editor.replace(m.first.begin, m.first.end), e);
        return;
      }
      case RefShape::Range: {
        if (mode == Mode::Positional) return;
        CellEndpoint e[2] = {*m.cells[0], *m.cells[1]};
        // Writing the low image to the first endpoint and the high image to the second also puts a
        // reversed range in order. Each endpoint keeps its own markers.
        uint32_t low = std::min(axis_of(e[0], rows), axis_of(e[1], rows));
        uint32_t high = std::max(axis_of(e[0], rows), axis_of(e[1], rows));
        auto [box_low, box_high] = move.bounding_box(low, high);
        if (box_low == low && box_high == high) return;
        axis_of(e[0], rows) = static_cast<uint32_t>(box_low);
        axis_of(e[1], rows) = static_cast<uint32_t>(box_high);
        append_cell_range(editor.replace(m.first.begin, m.last.end), e[0], e[1]);
        return;
      }
      case RefShape::WholeColumns:
      case RefShape::WholeRows: {
        // Whole rows are untouched by a column move, and whole columns by a row move.
        if ((m.shape == RefShape::WholeRows) != rows) return;
        AxisEndpoint e[2] = {*m.axes[0], *m.axes[1]};
        uint32_t low = std::min(e[0].index, e[1].index);
        uint32_t high = std::max(e[0].index, e[1].index);
        auto [box_low, box_high] = move.bounding_box(low, high);
        if (box_low == low && box_high == high) return;
        e[0].index = static_cast<uint32_t>(box_low);
        e[1].index = static_cast<uint32_t>(box_high);
        append_axis_range(editor.replace(m.first.begin, m.last.end), e[0], e[1], rows);
        return;
      }
      // Reference shapes not listed above are left as written.
      default:
        return;
    }
  });
}

}  // namespace

// All four public functions differ only in the axis flag and mode they pass to block_move.
std::string adjust_refs_for_row_block_move(std::string_view formula, uint32_t src_start,
                                           uint32_t src_end, uint32_t final_start) {
  return block_move(formula, true, Mode::Positional, src_start, src_end, final_start);
}

std::string adjust_refs_for_row_block_move_data_following(std::string_view formula,
                                                          uint32_t src_start, uint32_t src_end,
                                                          uint32_t final_start) {
  return block_move(formula, true, Mode::DataFollowing, src_start, src_end, final_start);
}

std::string adjust_refs_for_column_block_move(std::string_view formula, uint32_t src_start,
                                              uint32_t src_end, uint32_t final_start) {
  return block_move(formula, false, Mode::Positional, src_start, src_end, final_start);
}

std::string adjust_refs_for_column_block_move_data_following(std::string_view formula,
                                                             uint32_t src_start,
                                                             uint32_t src_end,
                                                             uint32_t final_start) {
  return block_move(formula, false, Mode::DataFollowing, src_start, src_end, final_start);
}

}  // namespace quilm::refs
