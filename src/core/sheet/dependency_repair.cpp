// Updating the dependency graph in place for cells that appear, go or get
// another formula, without building it again.
//
// A cell that appears takes a label in front of every other (a value: it
// depends on nothing) or behind every other (a formula); a cell that goes
// drops its label. Every edge the change may have added (from the new
// formulas' precedents, and from a new cell to the formulas reading it) is
// then checked, and one that runs against the order is repaired by the
// dynamic topological order of Pearce and Kelly (order_edge). Removed edges
// never break an order, so they need nothing.
//
// The searches run over the graph as the stores now describe it, edges not
// yet checked included; each one is confined to the labels strictly between
// the edge's two ends, so every edge already checked stays in order, and an
// edge whose dependent reaches back to its precedent closes a cycle.
#include <algorithm>

#include "core/sheet/dependency_graph.h"

namespace quilm {

bool DependencyGraph::order_edge(uint32_t from, uint32_t to, const SheetView& s) {
  if (from == to) return false;
  const uint32_t upper = label_[from], lower = label_[to];
  if (upper < lower) return true;

  // Forward from `to`: what depends on it and lies in the region.
  std::vector<uint32_t> forward{to}, backward, stack{to};
  FlatMap<uint32_t, uint8_t> seen_forward, seen_backward;
  seen_forward.try_emplace(to, uint8_t{1});
  bool cycle = false;
  while (!stack.empty() && !cycle) {
    const uint32_t n = stack.back();
    stack.pop_back();
    for_each_reader(n, s, [&](uint32_t w) {
      if (cycle) return;
      if (w == from) {
        cycle = true;
        return;
      }
      const uint32_t l = label_of(w);
      if (l == kNotNode || l <= lower || l >= upper || !seen_forward.try_emplace(w, uint8_t{1}).second) return;
      forward.push_back(w);
      stack.push_back(w);
    });
  }
  // Backward from `from`: what it depends on and lies in the region.
  if (!cycle) {
    backward.push_back(from);
    stack.assign(1, from);
    seen_backward.try_emplace(from, uint8_t{1});
    while (!stack.empty()) {
      const uint32_t n = stack.back();
      stack.pop_back();
      for_each_precedent(n, s, [&](uint32_t w) {
        const uint32_t l = label_[w];
        if (l <= lower || l >= upper || !seen_backward.try_emplace(w, uint8_t{1}).second) return;
        backward.push_back(w);
        stack.push_back(w);
      });
    }
  }
  if (cycle) return false;

  // The precedent's side takes the lowest of the labels the two sides held,
  // each side in its own order, and the dependent's side the rest.
  auto by_label = [&](uint32_t a, uint32_t b) { return label_[a] < label_[b]; };
  std::sort(forward.begin(), forward.end(), by_label);
  std::sort(backward.begin(), backward.end(), by_label);
  std::vector<uint32_t> pool;
  pool.reserve(forward.size() + backward.size());
  for (uint32_t idx : backward) pool.push_back(label_[idx]);
  for (uint32_t idx : forward) pool.push_back(label_[idx]);
  std::sort(pool.begin(), pool.end());
  size_t next = 0;
  for (uint32_t idx : backward) label_[idx] = pool[next++];
  for (uint32_t idx : forward) label_[idx] = pool[next++];
  return true;
}

bool DependencyGraph::apply(std::span<const NodeChange> changes, const SheetView& s, Extent extent, GraphStamp stamp,
                            std::vector<uint32_t>& seeds) {
  valid_ = false;  // until the update is complete
  ranges_valid_ = false;
  grow_to(s.ids.size());
  if (as_built_) {
    // The flat edges describe the sheet as built; the index of ranges
    // answers from now on.
    as_built_ = false;
    std::vector<uint32_t>().swap(order_);
    std::vector<uint32_t>().swap(dep_start_);
    std::vector<uint32_t>().swap(dependents_);
  }
  // Whole columns and rows that reach further now read more.
  std::vector<uint32_t> widened;
  if (!(extent == extent_)) {
    widened.reserve(whole_.size());
    for (const auto& [idx, on] : whole_) widened.push_back(idx);
  }
  extent_ = extent;

  // What the cells held before: their formulas' facts and their labels.
  for (const NodeChange& c : changes) {
    if (c.kind != NodeChange::Added && c.before.content == Content::Formula) {
      mark(whole_, c.idx, false);
      mark(volatile_, c.idx, false);
    }
    if (c.kind == NodeChange::Removed) label_[c.idx] = kNotNode;
  }
  // What they hold now.
  for (const NodeChange& c : changes) {
    if (c.kind == NodeChange::Removed) continue;
    const RawCell* cell = s.raw.find(c.idx);
    const bool ordered = s.ordering_tree(c.idx) != nullptr;
    if (cell->content == Content::Formula) {
      ranges_.add(c.idx, s);
      const RangeIndex::Facts facts = ranges_.facts(cell->ref);
      mark(whole_, c.idx, ordered && facts.whole);
      mark(volatile_, c.idx, ordered && facts.impure);
    }
    if (c.kind != NodeChange::Added) continue;
    if (ordered) {
      if (back_ == kNotNode) return false;  // labels ran out: the next build makes new ones
      label_[c.idx] = back_++;
    } else {
      if (front_ == 0) return false;
      label_[c.idx] = --front_;
    }
  }
  ranges_stamp_ = stamp;
  ranges_valid_ = true;

  // The edges the change may have added.
  std::vector<uint32_t> ends;
  for (const NodeChange& c : changes) {
    if (c.kind == NodeChange::Removed) continue;
    if (c.kind == NodeChange::Added) {
      ends.clear();
      for_each_reader(c.idx, s, [&](uint32_t d) { ends.push_back(d); });
      for (uint32_t d : ends)
        if (!order_edge(c.idx, d, s)) return false;
    }
    ends.clear();
    for_each_precedent(c.idx, s, [&](uint32_t p) { ends.push_back(p); });
    for (uint32_t p : ends)
      if (!order_edge(p, c.idx, s)) return false;
  }
  for (uint32_t idx : widened) {
    if (label_of(idx) == kNotNode) continue;  // removed by this change
    ends.clear();
    for_each_precedent(idx, s, [&](uint32_t p) { ends.push_back(p); });
    for (uint32_t p : ends)
      if (!order_edge(p, idx, s)) return false;
  }

  // What must be worked out again: the changed nodes, and every formula
  // reading a cell that appeared or went.
  for (const NodeChange& c : changes) {
    if (c.kind != NodeChange::Removed) seeds.push_back(c.idx);
    if (c.kind != NodeChange::Edited) for_each_reader(c.idx, s, [&](uint32_t d) { seeds.push_back(d); });
  }
  seeds.insert(seeds.end(), widened.begin(), widened.end());
  stamp_ = stamp;
  valid_ = true;
  return true;
}

}  // namespace quilm
