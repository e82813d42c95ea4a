// The incremental recalculation: after a change of plain values, only the
// changed cells, the cells that call impure functions and everything that
// depends on either are evaluated, in the order of the full recalculation.
//
// Why that gives the full recalculation's results: it starts only from a
// settled state (the last recalculation finished and its spills converged),
// with the same order, names, registry and spill owners, and only pure types
// registered. A cell outside the evaluated set has inputs that have not
// changed, so the full pass would compute what it holds. What remains is the
// placement of arrays, which depends on the order of anchors: each evaluated
// cell must leave the spill records exactly as they are (the same size for
// an anchor that spilled, no record for one that did not). Then every area
// keeps its cells and owners, nothing is withdrawn, and one full pass would
// find the spill sizes unchanged and stop. When a result would change the
// records, the attempt stops and the full recalculation runs from the
// stores; what the attempt wrote by then is only computed values of cells
// that the full pass writes again.
#include <algorithm>

#include "core/sheet/engine.h"
#include "core/sheet/engine_cells.h"

namespace quilm {

bool Engine::incremental_allowed() const {
  return !force_full_ && settled_ && graph_valid_ && graph_.structure_version == structure_version_ &&
         graph_.names_version == names_version_ && graph_.registry_version == registry_.version() &&
         classified_types_ == registry_.version() && types_pure() && graph_.owners == spill_owners_;
}

std::vector<uint32_t> Engine::cells_to_update() {
  const Graph& g = graph_;
  if (dirty_.size() < ids_.size()) dirty_.resize(ids_.size(), 0);
  std::vector<uint32_t> cells;
  auto mark = [&](uint32_t idx) {
    if (position_of(idx) == kNotNode || dirty_[idx]) return;
    dirty_[idx] = 1;
    cells.push_back(idx);
  };
  for (uint32_t idx : touched_) mark(idx);
  for (uint32_t idx : g.volatile_cells) mark(idx);
  for (size_t k = 0; k < cells.size(); ++k) {
    uint32_t idx = cells[k];
    if (idx + 1 >= g.dep_start.size()) continue;
    for (uint32_t d = g.dep_start[idx]; d < g.dep_start[idx + 1]; ++d) mark(g.dependents[d]);
  }
  if (cells.size() * 16 < g.order.size()) {
    std::sort(cells.begin(), cells.end(), [&](uint32_t a, uint32_t b) { return g.position[a] < g.position[b]; });
  } else {
    cells.clear();
    for (uint32_t idx : g.order)
      if (dirty_[idx]) cells.push_back(idx);
  }
  for (uint32_t idx : cells) dirty_[idx] = 0;
  return cells;
}

bool Engine::recalculate_incrementally() {
  const std::vector<uint32_t> cells = cells_to_update();

  for (uint32_t idx : cells) {
    RawCell* raw = raw_.find(idx);
    if (!raw || raw->content == Content::Formula || pins_.contains(idx)) continue;
    settle_value(idx, *raw, true);
  }

  auto registry_snapshot = registry_.snapshot();
  EngineCells cells_view(*this);
  EvalContext ctx{&cells_view, registry_snapshot.get(), graph_.max_row, graph_.max_col, RefOrigin{}};
  for (uint32_t idx : cells) {
    std::optional<ArrayValue> result = result_of(idx, ctx);
    auto had = spill_sizes_.find(idx);
    std::optional<SpillSize> want = result ? spill_record_for(idx, *result) : std::nullopt;
    if (had == spill_sizes_.end() ? want.has_value() : want != had->second) return false;
    if (result) place(idx, std::move(*result));
  }
  return true;
}

}  // namespace quilm
