// The dependency graph of one sheet: the order recalculation evaluates cells
// in, the dependents of every cell, the cells evaluated at every
// recalculation, and the index of ranges (range_index.h) that finds the
// formulas reading any area.
//
// A full recalculation pass builds it (build()): the edges of every formula,
// each precedent's dependents in one run of a flat array, and the cells in
// first-in first-out order (dependency_build.cpp). A change of contents that
// keeps every spill's shape then updates it in place (apply(),
// dependency_repair.cpp): a value that appears takes a place in front of
// every cell, a formula one behind, and every edge the change adds that runs
// against the order is repaired by the dynamic topological order of Pearce
// and Kelly, which moves only cells between the edge's two ends and finds a
// cycle as it goes. The order is kept as a label per cell; after a repair it
// is still a dependency order, but no longer the first-in first-out one, so
// a full pass builds again from the stores and never reuses a repaired graph.
// Once repaired, the graph answers for dependents through the index of
// ranges instead of the flat edges, which it frees.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/flat_map.h"
#include "core/sheet/cell_content.h"
#include "core/sheet/engine_error.h"
#include "core/sheet/range_index.h"
#include "core/sheet/reference_walk.h"
#include "core/sheet/sheet_view.h"

namespace quilm {

// The sheet's extent: its largest row and column in use, both at least 1.
struct Extent {
  uint32_t rows = 1, cols = 1;
  friend bool operator==(Extent, Extent) = default;
};

// What a graph was made for; it answers only while all of these are the
// same.
struct GraphStamp {
  uint64_t structure = 0;  // nodes and formula templates
  uint64_t names = 0;
  uint64_t registry = 0;
  friend bool operator==(const GraphStamp&, const GraphStamp&) = default;
};

// A cell whose place in the graph changed with a content change.
struct NodeChange {
  enum Kind : uint8_t { Added, Removed, Edited } kind;
  uint32_t idx;
  RawCell before;  // Removed and Edited: the content it had
};

class DependencyGraph {
 public:
  static constexpr uint32_t kNotNode = 0x7FFFFFFF;

  // Builds the graph of a full pass over the nodes (raw cells in store
  // order, then pins without raw text), references into spilled areas
  // depending on the anchors `owners` gives. A Cycle error when some nodes
  // cannot be ordered; the graph is then not valid.
  std::optional<EngineError> build(const SheetView& s, FlatMap<uint32_t, uint32_t>&& owners, Extent extent,
                                   GraphStamp stamp);
  // Whether a full pass may use the order as it was built.
  bool reusable(GraphStamp stamp, const FlatMap<uint32_t, uint32_t>& owners) const {
    return valid_ && as_built_ && stamp_ == stamp && owners_ == owners;
  }
  // Whether the graph describes the sheet under `stamp`, with spills as in
  // `owners`.
  bool current(GraphStamp stamp, const FlatMap<uint32_t, uint32_t>& owners) const {
    return valid_ && stamp_ == stamp && owners_ == owners;
  }
  // Whether the graph may be brought up to date by apply(): it described the
  // sheet before the cells that changed since, with the names, registry and
  // spills it has now.
  bool serves(GraphStamp stamp, const FlatMap<uint32_t, uint32_t>& owners) const {
    return valid_ && stamp_.names == stamp.names && stamp_.registry == stamp.registry && owners_ == owners;
  }
  // Forgets everything worked out (after a failed change): the next full
  // pass builds from nothing.
  void invalidate() noexcept;

  // The order as built: every node, in evaluation order.
  const std::vector<uint32_t>& order() const { return order_; }
  Extent extent() const { return extent_; }
  // Formula cells that read whole columns or rows.
  bool reads_extent() const { return !whole_.empty(); }

  // Updates the graph for changed cells; the stores already hold their new
  // contents, with the same spills, and the sheet's extent is `extent`, no
  // smaller than before. `seeds` gets the cells whose values must be worked
  // out again: the changed nodes, the formulas reading a cell that appeared
  // or went, and when the extent grew, those reading whole columns or rows. False (the graph is then not valid) when the
  // new edges close a cycle or the labels run out: the full recalculation
  // takes over, and reports the cycle.
  bool apply(std::span<const NodeChange> changes, const SheetView& s, Extent extent, GraphStamp stamp,
             std::vector<uint32_t>& seeds);

  // The cells to evaluate when `seeds` changed: the seeds that are nodes,
  // the cells evaluated at every recalculation, and everything that depends
  // on either, in evaluation order.
  std::vector<uint32_t> affected(std::span<const uint32_t> seeds, const SheetView& s);

 private:
  // Marks a cell to evaluate while affected() collects them, in its label's
  // top bit, which labels leave free.
  static constexpr uint32_t kDirty = 0x80000000;

  uint32_t label_of(uint32_t idx) const { return idx < label_.size() ? label_[idx] : kNotNode; }
  void grow_to(size_t ids);
  static void mark(FlatMap<uint32_t, uint8_t>& cells, uint32_t idx, bool on);
  // fn(dependent) for each formula that reads `idx` (or its spilled area).
  template <class Fn>
  void for_each_dependent(uint32_t idx, const SheetView& s, Fn&& fn) const;
  template <class Fn>
  void for_each_reader(uint32_t idx, const SheetView& s, Fn&& fn) const;
  template <class Fn>
  void for_each_precedent(uint32_t idx, const SheetView& s, Fn&& fn) const;
  // Pearce-Kelly: makes the order put `from` before `to`; false on a cycle.
  bool order_edge(uint32_t from, uint32_t to, const SheetView& s);

  bool valid_ = false;
  bool as_built_ = false;  // labels are the built first-in first-out order, dependents in flat arrays
  GraphStamp stamp_;
  FlatMap<uint32_t, uint32_t> owners_;  // the spill owners it was built with
  Extent extent_;

  std::vector<uint32_t> order_;      // as built
  std::vector<uint32_t> label_;      // per cell index: its place in the order (below kNotNode), or kNotNode
  std::vector<uint32_t> dep_start_;  // as built, per cell index + 1: where its dependents start
  std::vector<uint32_t> dependents_; // as built: dependents grouped by precedent, in recording order
  FlatMap<uint32_t, uint8_t> volatile_;  // formula cells evaluated at every recalculation
  FlatMap<uint32_t, uint8_t> whole_;     // formula cells that read whole columns or rows
  uint32_t front_ = 0, back_ = 0;    // the labels cells that appear take, before and after all others
  RangeIndex ranges_;
  GraphStamp ranges_stamp_;          // what ranges_ was built for
  bool ranges_valid_ = false;
};

template <class Fn>
void DependencyGraph::for_each_reader(uint32_t idx, const SheetView& s, Fn&& fn) const {
  const OneBasedCoord at = s.ids.coord(idx);
  if (at.row == 0 || at.col == 0 || !s.ids.canonical(idx)) return;  // no reference reaches it
  CellRect area{at.row, at.col, at.row, at.col};
  if (auto size = s.spill_sizes.find(idx); size != s.spill_sizes.end()) {
    area.bottom = at.row + size->second.rows - 1;
    area.right = at.col + size->second.cols - 1;
  }
  ranges_.for_each_reader(area, extent_.rows, extent_.cols, s, fn);
}

template <class Fn>
void DependencyGraph::for_each_dependent(uint32_t idx, const SheetView& s, Fn&& fn) const {
  if (!as_built_) return for_each_reader(idx, s, fn);
  if (idx + 1 >= dep_start_.size()) return;
  for (uint32_t d = dep_start_[idx]; d < dep_start_[idx + 1]; ++d) fn(dependents_[d]);
}

template <class Fn>
void DependencyGraph::for_each_precedent(uint32_t idx, const SheetView& s, Fn&& fn) const {
  const Expr* tree = s.ordering_tree(idx);
  if (!tree) return;
  auto emit = [&](uint32_t target) {
    if (!owners_.empty())
      if (auto owner = owners_.find(target); owner != owners_.end()) target = owner->second;
    if (label_of(target) != kNotNode) fn(target);
  };
  walk_refs(*tree, origin_of(s.ids.coord(idx)), s.ids.index(), extent_.rows, extent_.cols, emit);
}

}  // namespace quilm
