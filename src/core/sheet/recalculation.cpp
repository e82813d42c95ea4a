// The full recalculation: up to four passes, each withdrawing the previous
// spills, ordering every cell by its dependencies (FIFO), classifying plain
// texts and evaluating formulas in that order. Edges are kept as flat
// arrays of node numbers (CSR), built fresh each pass from cached trees.
#include <algorithm>
#include <deque>

#include "core/sheet/engine.h"
#include "core/eval/evaluator.h"
#include "core/values/cell_rect.h"
#include "core/sheet/names.h"
#include "core/syntax/parser.h"

namespace quilm {

// The engine's computed store as the evaluator sees it.
class EngineCells : public CellSource {
 public:
  explicit EngineCells(const Engine& e) : e_(e) {}
  Value cell(uint32_t row, uint32_t col) const override {
    auto idx = e_.lookup(OneBasedCoord{row, col});
    return idx ? e_.computed_[*idx] : Value();
  }
  void read_rect(const CellRect& r, Value* out) const override {
    e_.coord_index_.for_each_in(r, [&](OneBasedCoord c, uint32_t idx) {
      out[static_cast<uint64_t>(c.row - r.top) * r.cols() + (c.col - r.left)] = e_.computed_[idx];
    });
  }
  const ArrayValue* spill(uint32_t row, uint32_t col) const override {
    auto idx = e_.lookup(OneBasedCoord{row, col});
    if (!idx) return nullptr;
    auto it = e_.spilled_.find(*idx);
    return it == e_.spilled_.end() ? nullptr : &it->second;
  }

 private:
  const Engine& e_;
};

std::pair<uint32_t, uint32_t> Engine::extent() const {
  uint64_t max_row = 1, max_col = 1;
  raw_.for_each([&](uint32_t idx, const RawCell&) {
    const OneBasedCoord& c = lenient_coord_[idx];
    if (c.col == 0) return;
    max_row = std::max<uint64_t>(max_row, c.row);
    max_col = std::max<uint64_t>(max_col, c.col);
  });
  pins_.for_each([&](uint32_t idx, const ArrayValue& a) {
    const OneBasedCoord& c = lenient_coord_[idx];
    if (c.col == 0) return;
    max_row = std::max<uint64_t>(max_row, static_cast<uint64_t>(c.row) + a.rows() - 1);
    max_col = std::max<uint64_t>(max_col, static_cast<uint64_t>(c.col) + a.cols() - 1);
  });
  return {static_cast<uint32_t>(std::min<uint64_t>(max_row, UINT32_MAX)),
          static_cast<uint32_t>(std::min<uint64_t>(max_col, UINT32_MAX))};
}

void Engine::build_formula(RawCell& raw) {
  if (raw.formula) return;
  // Built aside and stored whole, so that running out of memory halfway
  // leaves no cache that looks complete.
  auto cache = std::make_unique<FormulaCache>();
  auto parsed = parse_formula(raw.text);
  if (auto* err = std::get_if<std::string>(&parsed)) {
    cache->parse_error = std::move(*err);
  } else {
    cache->tree = std::move(std::get<ExprPtr>(parsed));
    cache->has_names = contains_names(cache->tree->root());
  }
  raw.formula = std::move(cache);
}

const Expr* Engine::formula_tree(RawCell& raw, const std::string*& error) {
  build_formula(raw);
  FormulaCache& f = *raw.formula;
  error = nullptr;
  if (!f.tree) {
    error = &f.parse_error;
    return nullptr;
  }
  if (!f.has_names) return &f.tree->root();
  if (f.expanded_version != names_version_) {
    auto result = expand_names(f.tree->root(), names_);
    // Nothing below allocates: the cache changes whole or not at all.
    if (auto* err = std::get_if<std::string>(&result)) {
      f.expanded.reset();
      f.expand_error = std::move(*err);
    } else {
      f.expanded = std::move(std::get<ExprPtr>(result));
      f.expand_error.clear();
    }
    f.expanded_version = names_version_;
  }
  if (!f.expanded) {
    error = &f.expand_error;
    return nullptr;
  }
  return &f.expanded->root();
}

namespace {

// Interned cells referenced by a tree: emit(idx) for each single reference
// and for every indexed cell inside each range (in no particular order:
// only the set of a formula's precedents matters for the ordering).
template <class Emit>
void walk_refs(const Expr& e, const CellIndex& index, uint32_t max_row, uint32_t max_col, Emit& emit) {
  auto rect = [&](uint32_t r1, uint32_t c1, uint32_t r2, uint32_t c2) {
    std::optional<CellRect> bounded = bounded_rect(r1, c1, r2, c2);
    if (!bounded) return;  // the evaluation fails with "range exceeds ..." and reads nothing
    index.for_each_in(*bounded, [&](OneBasedCoord, uint32_t idx) { emit(idx); });
  };
  switch (e.kind) {
    case ExprKind::CellRef:
    case ExprKind::SpillRef:
      if (auto idx = index.find(OneBasedCoord{e.row, e.col})) emit(*idx);
      return;
    case ExprKind::Range:
      rect(e.row, e.col, e.row2, e.col2);
      return;
    case ExprKind::ColumnRange:
      rect(1, e.col, max_row, e.col2);
      return;
    case ExprKind::RowRange:
      rect(e.row, 1, e.row2, max_col);
      return;
    default:
      for (const Expr& child : e.kids()) walk_refs(child, index, max_row, max_col, emit);
  }
}

// Spills change what later passes see (a spill can block another, and
// withdrawing it frees cells again), so passes repeat until the spill sizes
// settle, at most this many times.
constexpr int kMaxPasses = 4;

}  // namespace

std::optional<EngineError> Engine::recalculate() {
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    FlatMap<uint32_t, SpillSize> before = spill_sizes_;
    if (auto err = run_pass()) return err;
    if (spill_sizes_ == before) break;
  }
  return std::nullopt;
}

std::optional<EngineError> Engine::run_pass() {
  // Withdraw the previous spill results.
  for (const auto& [cell, anchor] : spill_owners_)
    if (!raw_.contains(cell)) clear_computed(cell);
  FlatMap<uint32_t, uint32_t> previous_owners = retire_spill_records();

  bool reusable = graph_valid_ && graph_.structure_version == structure_version_ &&
                  graph_.names_version == names_version_ && graph_.owners == previous_owners;
  if (!reusable) {
    graph_valid_ = false;
    if (auto err = build_graph(std::move(previous_owners))) return err;
    graph_valid_ = true;
  }
  const Graph& g = graph_;

  // First walk: values that need no evaluation.
  const RegistrySnapshot& registry = registry_.current();
  for (uint32_t n : g.order) {
    uint32_t idx = g.nodes[n];
    if (g.formula[n].is_formula) continue;
    if (pins_.contains(idx)) continue;
    if (const Value* typed = typed_.find(idx)) {
      set_computed(idx, *typed);
      continue;
    }
    RawCell* raw = raw_.find(idx);
    if (!raw) continue;
    if (!registry.types.empty()) {
      set_computed(idx, classify_text(raw->text, &registry));
      continue;
    }
    if (!raw->classified) {
      raw->classified_value = classify_text(raw->text, nullptr);
      raw->classified = true;
    }
    set_computed(idx, raw->classified_value);
  }

  // Second walk: pins and formula results, placed in order.
  auto registry_snapshot = registry_.snapshot();
  EngineCells cells(*this);
  EvalContext ctx{&cells, registry_snapshot.get(), g.max_row, g.max_col};
  for (uint32_t n : g.order) {
    uint32_t idx = g.nodes[n];
    if (const ArrayValue* pin = pins_.find(idx)) {
      place(idx, *pin);
      continue;
    }
    const FormulaEntry& f = g.formula[n];
    if (!f.is_formula) continue;
    if (!f.tree) {
      set_computed(idx, Value::error(recognize_error(*f.error)));
      continue;
    }
    EvalResult r = evaluate(*f.tree, ctx);
    if (r.failed()) set_computed(idx, Value::error(std::move(r).error()));
    else place(idx, std::move(r).array());
  }
  return std::nullopt;
}

std::optional<EngineError> Engine::build_graph(FlatMap<uint32_t, uint32_t>&& previous_owners) {
  Graph& g = graph_;
  g.structure_version = structure_version_;
  g.names_version = names_version_;
  g.owners = std::move(previous_owners);
  std::tie(g.max_row, g.max_col) = extent();

  // Nodes: raw cells in store order, then pinned anchors without raw text.
  g.nodes.clear();
  g.nodes.reserve(raw_.size() + pins_.size());
  raw_.for_each([&](uint32_t idx, RawCell&) { g.nodes.push_back(idx); });
  pins_.for_each([&](uint32_t idx, const ArrayValue&) {
    if (!raw_.contains(idx)) g.nodes.push_back(idx);
  });
  const size_t node_count = g.nodes.size();
  std::vector<int32_t> node_of(ids_.size(), -1);
  for (size_t n = 0; n < node_count; ++n) node_of[g.nodes[n]] = static_cast<int32_t>(n);

  // Formula table and edges.
  g.formula.assign(node_count, FormulaEntry{});
  std::vector<std::pair<uint32_t, uint32_t>> edges;  // (precedent node, dependent node)
  std::vector<uint32_t> in_degree(node_count, 0);
  raw_.for_each([&](uint32_t idx, RawCell& raw) {
    if (raw.text.empty() || raw.text[0] != '=' || typed_.contains(idx)) return;
    uint32_t self = static_cast<uint32_t>(node_of[idx]);
    const std::string* error = nullptr;
    const Expr* tree = formula_tree(raw, error);
    FormulaEntry& entry = g.formula[self];
    entry.is_formula = true;
    entry.tree = tree;
    entry.error = error;
    if (!tree || pins_.contains(idx)) return;
    auto emit = [&](uint32_t target) {
      if (auto owner = g.owners.find(target); owner != g.owners.end()) target = owner->second;
      int32_t n = node_of[target];
      if (n < 0) return;
      edges.emplace_back(static_cast<uint32_t>(n), self);
      ++in_degree[self];
    };
    walk_refs(*tree, coord_index_, g.max_row, g.max_col, emit);
  });

  // Dependents lists in recording order (counting sort by precedent).
  std::vector<uint32_t> start(node_count + 1, 0);
  for (const auto& [from, to] : edges) ++start[from + 1];
  for (size_t n = 0; n < node_count; ++n) start[n + 1] += start[n];
  std::vector<uint32_t> dependents(edges.size());
  {
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const auto& [from, to] : edges) dependents[fill[from]++] = to;
  }

  // First-in first-out ordering.
  g.order.clear();
  g.order.reserve(node_count);
  for (uint32_t n = 0; n < node_count; ++n)
    if (in_degree[n] == 0) g.order.push_back(n);
  for (size_t head = 0; head < g.order.size(); ++head) {
    uint32_t n = g.order[head];
    for (uint32_t k = start[n]; k < start[n + 1]; ++k)
      if (--in_degree[dependents[k]] == 0) g.order.push_back(dependents[k]);
  }
  if (g.order.size() < node_count) {
    EngineError err{EngineError::Kind::Cycle, {}, {}};
    for (uint32_t n = 0; n < node_count; ++n)
      if (in_degree[n] > 0) err.cycle.push_back(ids_[g.nodes[n]]);
    std::sort(err.cycle.begin(), err.cycle.end());
    return err;
  }
  return std::nullopt;
}

}  // namespace quilm
