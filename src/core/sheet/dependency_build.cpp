// The full build of the dependency graph: every formula's edges, each
// precedent's dependents in one run of a flat array (in the order the
// formulas come in the raw store), and the nodes in first-in first-out
// order. This is the order of the full recalculation, which decides which of
// two spills competing for the same cells is placed first.
#include <algorithm>

#include "core/sheet/dependency_graph.h"
#include "core/sheet/grown_capacity.h"

namespace quilm {

namespace {

// Labels of a built order start here, so that cells appearing later can take
// labels below and above every built one.
constexpr uint32_t kBase = uint32_t{1} << 30;

}  // namespace

std::optional<EngineError> DependencyGraph::build(const SheetView& s, FlatMap<uint32_t, uint32_t>&& owners,
                                                  Extent extent, GraphStamp stamp) {
  valid_ = false;
  as_built_ = false;
  // The index of ranges is built from the formulas this walk visits anyway.
  const bool index_ranges = !ranges_valid_ || !(ranges_stamp_ == stamp);
  if (index_ranges) {
    ranges_valid_ = false;
    ranges_.start();
  }
  stamp_ = stamp;
  owners_ = std::move(owners);
  extent_ = extent;
  const size_t ids = s.ids.size();
  // Room for cells that appear later, so that the first changes after a
  // build do not copy the per-cell arrays.
  const size_t room = with_room(ids);

  // Nodes: raw cells in store order, then pinned anchors without raw text;
  // labels mark them until they get their places in the order.
  std::vector<uint32_t> nodes;
  nodes.reserve(s.raw.size() + s.pins.size());
  s.raw.for_each([&](uint32_t idx, const RawCell&) { nodes.push_back(idx); });
  s.pins.for_each([&](uint32_t idx, const ArrayValue&) {
    if (!s.raw.contains(idx)) nodes.push_back(idx);
  });
  label_.reserve(room);
  label_.assign(ids, kNotNode);
  for (uint32_t idx : nodes) label_[idx] = 0;

  // Edges, each (precedent, formula) pair once: the first-in first-out order
  // is the same whether a formula's second reference to a cell is counted or
  // not, because all of one formula's edges are recorded together.
  std::vector<std::pair<uint32_t, uint32_t>> edges;  // (precedent, dependent)
  std::vector<uint32_t> in_degree(ids, 0);
  std::vector<uint32_t> recorded_for(ids, UINT32_MAX);  // the formula that last recorded this precedent
  std::vector<uint32_t> cells_of;  // per template id: the formula nodes using it
  s.raw.for_each([&](uint32_t idx, const RawCell& raw) {
    if (raw.content != Content::Formula || s.pins.contains(idx)) return;
    const Value* failure = nullptr;
    const Expr* tree = s.tree(raw, failure);
    if (!tree) return;
    if (raw.ref >= cells_of.size()) cells_of.resize(std::max<size_t>(raw.ref + 1, cells_of.size() * 2), 0);
    ++cells_of[raw.ref];
    if (index_ranges) ranges_.note(idx, raw, s);
    auto emit = [&](uint32_t target) {
      if (auto owner = owners_.find(target); owner != owners_.end()) target = owner->second;
      if (label_[target] == kNotNode || recorded_for[target] == idx) return;
      recorded_for[target] = idx;
      edges.emplace_back(target, idx);
      ++in_degree[idx];
    };
    walk_refs(*tree, origin_of(s.ids.coord(idx)), s.ids.index(), extent_.rows, extent_.cols, emit);
  });
  recorded_for = {};
  if (index_ranges) {
    ranges_.finish(s);
    ranges_stamp_ = stamp;
    ranges_valid_ = true;
  }

  // Formula cells that read the extent, and those evaluated every time.
  bool any = false;
  for (uint32_t t = 0; t < cells_of.size(); ++t) {
    const RangeIndex::Facts facts = ranges_.facts(t);
    any = any || (cells_of[t] != 0 && (facts.whole || facts.impure));
  }
  whole_.clear();
  volatile_.clear();
  if (any)
    s.raw.for_each([&](uint32_t idx, const RawCell& raw) {
      if (raw.content != Content::Formula || raw.ref >= cells_of.size() || cells_of[raw.ref] == 0) return;
      const RangeIndex::Facts facts = ranges_.facts(raw.ref);
      if (!(facts.whole || facts.impure) || !s.ordering_tree(idx)) return;
      mark(whole_, idx, facts.whole);
      mark(volatile_, idx, facts.impure);
    });

  // Dependents grouped by precedent in recording order (a counting sort that
  // fills each group from its end while walking the edges backwards).
  dep_start_.assign(ids + 1, 0);
  for (const auto& [from, to] : edges) ++dep_start_[from];
  for (size_t i = 1; i < ids; ++i) dep_start_[i] += dep_start_[i - 1];
  dep_start_[ids] = static_cast<uint32_t>(edges.size());
  dependents_.resize(edges.size());
  for (size_t k = edges.size(); k-- > 0;) dependents_[--dep_start_[edges[k].first]] = edges[k].second;
  edges = {};

  // First-in first-out ordering.
  order_.clear();
  order_.reserve(nodes.size());
  for (uint32_t idx : nodes)
    if (in_degree[idx] == 0) order_.push_back(idx);
  for (size_t head = 0; head < order_.size(); ++head) {
    uint32_t n = order_[head];
    for (uint32_t k = dep_start_[n]; k < dep_start_[n + 1]; ++k)
      if (--in_degree[dependents_[k]] == 0) order_.push_back(dependents_[k]);
  }
  if (order_.size() < nodes.size()) {
    EngineError err{EngineError::Kind::Cycle, {}, {}};
    for (uint32_t idx : nodes)
      if (in_degree[idx] > 0) err.cycle.push_back(s.ids.text(idx));
    std::sort(err.cycle.begin(), err.cycle.end());
    return err;
  }

  const uint32_t base = order_.size() < kNotNode - kBase ? kBase : 0;
  for (size_t i = 0; i < order_.size(); ++i) label_[order_[i]] = base + static_cast<uint32_t>(i);
  front_ = base;  // the next label in front is front_ - 1
  back_ = base + static_cast<uint32_t>(order_.size());
  as_built_ = true;
  valid_ = true;
  return std::nullopt;
}

}  // namespace quilm
