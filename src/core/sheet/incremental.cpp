// The incremental recalculation: after a change of contents, only the
// changed cells, the formulas reading a cell that appeared or went, the
// cells that call impure functions and everything that depends on any of
// them are evaluated, in an order of the dependency graph brought up to date
// in place (dependency_repair.cpp).
//
// Why that gives the full recalculation's results: it starts only from a
// settled state (the last recalculation finished and its spills converged)
// with the same names, registry and spill owners, and only pure types
// registered. A cell outside the evaluated set has inputs that have not
// changed, so the full pass would compute what it holds. What remains is the
// placement of arrays. Each evaluated cell must leave the spill records as
// they are: the same size for an anchor that spilled, no record for one that
// did not (a result that wants to spill may still show "#SPILL!" when a cell
// of its area has content of its own, which blocks it in any order). No
// cell may gain content inside a spilled area, nor lose it inside an area a
// blocked spill wants. Then every area keeps its cells and owners, nothing
// is withdrawn, and one full pass would find the spill sizes unchanged and
// stop. The order matters only where a spill was blocked by another
// anchor's area; when cells appear, go or change formulas while that is so,
// the full recalculation runs. Any dependency order gives the same values
// otherwise. Whole columns and rows end at the sheet's extent: when new cells
// widen it, the formulas reading them are evaluated again; when a cell on
// its edge goes, the extent is known again only from a full pass.
//
// When a result would change the records, or a new formula closes a cycle,
// the attempt stops and the full recalculation runs from the stores: what
// the attempt wrote by then is only computed values of cells that the full
// pass writes again.
#include <algorithm>

#include "core/sheet/engine.h"
#include "core/sheet/engine_cells.h"

namespace quilm {

bool Engine::incremental_allowed() const {
  return !force_full_ && settled_ && !needs_full_ && graph_.serves(stamp(), spills_.owners) &&
         classified_types_ == registry_.version() && types_pure();
}

bool Engine::collect_changes(std::vector<NodeChange>& changes, std::vector<uint32_t>& seeds, Extent& extent) {
  for (const Pending& p : pending_) {
    const uint32_t idx = p.idx;
    const RawCell* now = raw_.find(idx);
    if (pins_.contains(idx)) return false;  // a pin decides the cell's value, not its content
    if (!p.existed && !now) continue;
    const OneBasedCoord at = ids_.coord(idx);
    if (!p.existed) {
      // Content where a spill placed a member blocks that spill.
      auto owner = spills_.owners.find(idx);
      if (owner != spills_.owners.end() && owner->second != idx) return false;
      if (at.col != 0) {
        extent.rows = std::max(extent.rows, at.row);
        extent.cols = std::max(extent.cols, at.col);
      }
      changes.push_back(NodeChange{NodeChange::Added, idx, RawCell{}});
    } else if (!now) {
      if (spills_.sizes.find(idx) != spills_.sizes.end()) return false;  // its spill is withdrawn
      if (blocked_.in_wanted_area(at, idx)) return false;                 // a blocked spill may fit now
      blocked_.release(idx);
      if (at.col != 0 && (at.row >= extent.rows || at.col >= extent.cols)) extent_exact_ = false;
      changes.push_back(NodeChange{NodeChange::Removed, idx, p.before});
    } else {
      const bool was_formula = p.before.content == Content::Formula;
      const bool is_formula = now->content == Content::Formula;
      // Deleted and written again, the cell comes later in the full
      // recalculation's order of nodes: a change of order, like an edit.
      if (p.deleted || ((was_formula || is_formula) && !(was_formula && is_formula && p.before.ref == now->ref)))
        changes.push_back(NodeChange{NodeChange::Edited, idx, p.before});
      else
        seeds.push_back(idx);
    }
  }
  return true;
}

bool Engine::evaluate_incrementally(const std::vector<uint32_t>& cells) {
  for (uint32_t idx : cells) {
    RawCell* raw = raw_.find(idx);
    if (!raw || raw->content == Content::Formula || pins_.contains(idx)) continue;
    settle_value(idx, *raw, true);
  }

  auto registry_snapshot = registry_.snapshot();
  EngineCells cells_view(*this);
  const Extent e = graph_.extent();
  EvalContext ctx{&cells_view, registry_snapshot.get(), e.rows, e.cols, RefOrigin{}};
  for (uint32_t idx : cells) {
    std::optional<ArrayValue> result = result_of(idx, ctx);
    std::optional<SpillSize> want = result ? spill_record_for(idx, *result) : std::nullopt;
    auto had = spills_.sizes.find(idx);
    if (had != spills_.sizes.end()) {
      if (want != had->second) return false;
      place(idx, std::move(*result));
      continue;
    }
    if (want) {
      // Content in its area blocks it in any order; another anchor's area
      // would block it only by the order of placement.
      if (!blocked_by_content(idx, *want)) return false;
      const OneBasedCoord at = ids_.coord(idx);
      blocked_.block(idx, CellRect{at.row, at.col, at.row + want->rows - 1, at.col + want->cols - 1}, true);
      set_computed(idx, Value::error(ErrorKind::Spill));
      continue;
    }
    blocked_.release(idx);
    if (result) place(idx, std::move(*result));
  }
  return true;
}

bool Engine::recalculate_incrementally() {
  std::vector<NodeChange> changes;
  std::vector<uint32_t> seeds;
  Extent extent = graph_.extent();
  if (!collect_changes(changes, seeds, extent)) return false;
  SheetView s = view();
  if (!changes.empty()) {
    // Cells that appear, go or change formulas can reorder cells, which
    // decides only between spills that compete for cells.
    if (blocked_.any_blocked_by_spills()) return false;
    // Whole columns and rows end at the extent, which is not known exactly
    // once a cell on its edge went.
    if (!graph_.apply(changes, s, extent, stamp(), seeds)) return false;
    if (graph_.reads_extent() && !extent_exact_) return false;
  } else if (!graph_.current(stamp(), spills_.owners)) {
    return false;
  }
  return evaluate_incrementally(graph_.affected(seeds, s));
}

}  // namespace quilm
