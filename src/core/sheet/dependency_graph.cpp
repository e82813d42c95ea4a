// The dependency graph's upkeep and the cells a change affects; see
// dependency_graph.h.
#include "core/sheet/dependency_graph.h"

#include <algorithm>

namespace quilm {

void DependencyGraph::invalidate() noexcept {
  valid_ = false;
  as_built_ = false;
  ranges_valid_ = false;
}

void DependencyGraph::grow_to(size_t ids) {
  if (label_.size() < ids) label_.resize(ids, kNotNode);
}

void DependencyGraph::mark(FlatMap<uint32_t, uint8_t>& cells, uint32_t idx, bool on) {
  if (on) cells.try_emplace(idx, uint8_t{1});
  else cells.erase(idx);
}

std::vector<uint32_t> DependencyGraph::affected(std::span<const uint32_t> seeds, const SheetView& s) {
  grow_to(s.ids.size());
  std::vector<uint32_t> cells;
  auto mark = [&](uint32_t idx) {
    // The dirty bit makes each cell be collected once, even when several seeds reach it.
    if (label_of(idx) == kNotNode || (label_[idx] & kDirty)) return;
    cells.push_back(idx);
    label_[idx] |= kDirty;
  };
  for (uint32_t idx : seeds) mark(idx);
  for (const auto& [idx, on] : volatile_) mark(idx);
  // cells grows while it is walked, which makes this a breadth-first walk to every transitive
  // dependent.
  for (size_t k = 0; k < cells.size(); ++k) for_each_dependent(cells[k], s, mark);
  // Once the dirty cells are at least a sixteenth of the built order, a linear scan of order_
  // replaces the sort. For example, 100 dirty cells in an order of 1000 give 1600 ≥ 1000, so the
  // order is scanned.
  if (as_built_ && cells.size() * 16 >= order_.size()) {
    cells.clear();
    for (uint32_t idx : order_)
      if (label_[idx] & kDirty) cells.push_back(idx);
  } else {
    std::sort(cells.begin(), cells.end(), [&](uint32_t a, uint32_t b) { return label_[a] < label_[b]; });
  }
  // Clearing the bits leaves the labels as they were for the next call.
  for (uint32_t idx : cells) label_[idx] &= ~kDirty;
  return cells;
}

}  // namespace quilm
