// The full recalculation: up to four passes, each withdrawing the previous
// spills, ordering every cell by its dependencies (first in, first out),
// classifying plain texts and evaluating formulas in that order. Edges are
// kept as flat arrays (each precedent's dependents in one run), built from
// the shared formula templates seen from each cell.
#include <algorithm>

#include "core/eval/builtins/builtin_table.h"
#include "core/eval/evaluator.h"
#include "core/sheet/engine.h"
#include "core/sheet/engine_cells.h"
#include "core/values/cell_rect.h"

namespace quilm {

namespace {

RefOrigin origin_of(OneBasedCoord c) { return RefOrigin{c.row, c.col}; }

// Interned cells referenced by a tree seen from `o`: emit(idx) for each
// single reference and for every indexed cell inside each range (in no
// particular order: only the set of a formula's precedents matters for the
// ordering).
template <class Emit>
void walk_refs(const Expr& e, RefOrigin o, const CellIndex& index, uint32_t max_row, uint32_t max_col,
               Emit& emit) {
  auto rect = [&](uint32_t r1, uint32_t c1, uint32_t r2, uint32_t c2) {
    std::optional<CellRect> bounded = bounded_rect(r1, c1, r2, c2);
    if (!bounded) return;  // the evaluation fails with "range exceeds ..." and reads nothing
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

// Functions that read the clock: evaluated at every recalculation whoever
// implements them.
bool reads_clock(std::string_view upper_name) {
  return upper_name == "NOW" || upper_name == "TODAY" || upper_name == "UTCNOW";
}

// Spills change what later passes see (a spill can block another, and
// withdrawing it frees cells again), so passes repeat until the spill sizes
// settle, at most this many times.
constexpr int kMaxPasses = 4;

}  // namespace

std::pair<uint32_t, uint32_t> Engine::extent() const {
  uint64_t max_row = 1, max_col = 1;
  raw_.for_each([&](uint32_t idx, const RawCell&) {
    OneBasedCoord c = ids_.coord(idx);
    if (c.col == 0) return;
    max_row = std::max<uint64_t>(max_row, c.row);
    max_col = std::max<uint64_t>(max_col, c.col);
  });
  pins_.for_each([&](uint32_t idx, const ArrayValue& a) {
    OneBasedCoord c = ids_.coord(idx);
    if (c.col == 0) return;
    max_row = std::max<uint64_t>(max_row, static_cast<uint64_t>(c.row) + a.rows() - 1);
    max_col = std::max<uint64_t>(max_col, static_cast<uint64_t>(c.col) + a.cols() - 1);
  });
  return {static_cast<uint32_t>(std::min<uint64_t>(max_row, UINT32_MAX)),
          static_cast<uint32_t>(std::min<uint64_t>(max_col, UINT32_MAX))};
}

const Expr* Engine::formula_tree(const RawCell& raw, const std::string*& error) {
  return templates_.tree(raw.ref, names_, names_version_, error);
}

bool Engine::calls_impure(const Expr& e) const {
  if (e.kind == ExprKind::Call && !find_builtin(e.text)) {
    const CustomFunction* f = registry_.current().function_by_name(e.text);
    if (f && (!f->pure() || reads_clock(e.text))) return true;
  }
  for (const Expr& child : e.kids())
    if (calls_impure(child)) return true;
  return false;
}

bool Engine::types_pure() const {
  for (const auto& t : registry_.current().types)
    if (!t.type->pure()) return false;
  return true;
}

std::optional<EngineError> Engine::recalculate() {
  if (incremental_allowed() && recalculate_incrementally()) {
    touched_.clear();
    return std::nullopt;
  }
  touched_.clear();
  settled_ = false;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    FlatMap<uint32_t, SpillSize> before = spill_sizes_;
    if (auto err = run_pass()) return err;
    if (spill_sizes_ == before) {
      settled_ = true;
      break;
    }
  }
  return std::nullopt;
}

bool Engine::graph_reusable(const FlatMap<uint32_t, uint32_t>& owners) const {
  return graph_valid_ && !force_full_ && graph_.structure_version == structure_version_ &&
         graph_.names_version == names_version_ && graph_.registry_version == registry_.version() &&
         graph_.owners == owners;
}

void Engine::settle_value(uint32_t idx, RawCell& raw, bool use_cache) {
  if (raw.content == Content::Typed) {
    set_computed(idx, *typed_.find(idx));
    return;
  }
  if (use_cache && raw.classified) return;  // computed holds it already
  set_computed(idx, classify_text(texts_.get(raw.ref), &registry_.current()));
  raw.classified = true;
}

std::optional<ArrayValue> Engine::result_of(uint32_t idx, EvalContext& ctx) {
  if (const ArrayValue* pin = pins_.find(idx)) return *pin;
  const RawCell* raw = raw_.find(idx);
  if (!raw || raw->content != Content::Formula) return std::nullopt;
  const std::string* error = nullptr;
  const Expr* tree = formula_tree(*raw, error);
  if (!tree) {
    set_computed(idx, Value::error(recognize_error(*error)));
    return std::nullopt;
  }
  ctx.origin = origin_of(ids_.coord(idx));
  EvalResult r = evaluate(*tree, ctx);
  if (r.failed()) {
    set_computed(idx, Value::error(std::move(r).error()));
    return std::nullopt;
  }
  return std::move(r).array();
}

std::optional<EngineError> Engine::run_pass() {
  // Withdraw the previous spill results.
  for (const auto& [cell, anchor] : spill_owners_)
    if (!raw_.contains(cell)) set_computed(cell, Value());
  FlatMap<uint32_t, uint32_t> previous_owners = retire_spill_records();

  if (!graph_reusable(previous_owners)) {
    graph_valid_ = false;
    if (auto err = build_graph(std::move(previous_owners))) return err;
    graph_valid_ = true;
  }
  const Graph& g = graph_;

  // First walk: values that need no evaluation.
  const bool use_cache = !force_full_ && types_pure() && classified_types_ == registry_.version();
  for (uint32_t idx : g.order) {
    RawCell* raw = raw_.find(idx);
    if (!raw || raw->content == Content::Formula || pins_.contains(idx)) continue;
    settle_value(idx, *raw, use_cache);
  }
  classified_types_ = registry_.version();

  // Second walk: pins and formula results, placed in order.
  auto registry_snapshot = registry_.snapshot();
  EngineCells cells(*this);
  EvalContext ctx{&cells, registry_snapshot.get(), g.max_row, g.max_col, RefOrigin{}};
  for (uint32_t idx : g.order)
    if (std::optional<ArrayValue> result = result_of(idx, ctx)) place(idx, std::move(*result));
  return std::nullopt;
}

std::optional<EngineError> Engine::build_graph(FlatMap<uint32_t, uint32_t>&& previous_owners) {
  Graph& g = graph_;
  g.structure_version = structure_version_;
  g.names_version = names_version_;
  g.registry_version = registry_.version();
  g.owners = std::move(previous_owners);
  std::tie(g.max_row, g.max_col) = extent();
  const size_t ids = ids_.size();

  // Nodes: raw cells in store order, then pinned anchors without raw text;
  // `position` marks them until it gets their places in the order.
  std::vector<uint32_t> nodes;
  nodes.reserve(raw_.size() + pins_.size());
  raw_.for_each([&](uint32_t idx, const RawCell&) { nodes.push_back(idx); });
  pins_.for_each([&](uint32_t idx, const ArrayValue&) {
    if (!raw_.contains(idx)) nodes.push_back(idx);
  });
  g.position.assign(ids, kNotNode);
  for (uint32_t idx : nodes) g.position[idx] = 0;

  // Edges, each (precedent, formula) pair once: the first-in first-out order
  // is the same whether a formula's second reference to a cell is counted or
  // not, because all of one formula's edges are recorded together.
  std::vector<std::pair<uint32_t, uint32_t>> edges;  // (precedent, dependent)
  std::vector<uint32_t> in_degree(ids, 0);
  std::vector<uint32_t> recorded_for(ids, kNotNode);  // the formula that last recorded this precedent
  FlatMap<uint32_t, bool> impure_templates;
  g.volatile_cells.clear();
  raw_.for_each([&](uint32_t idx, const RawCell& raw) {
    if (raw.content != Content::Formula || pins_.contains(idx)) return;
    const std::string* error = nullptr;
    const Expr* tree = formula_tree(raw, error);
    if (!tree) return;
    auto [known, fresh] = impure_templates.try_emplace(raw.ref, false);
    if (fresh) known->second = calls_impure(*tree);
    if (known->second) g.volatile_cells.push_back(idx);
    auto emit = [&](uint32_t target) {
      if (auto owner = g.owners.find(target); owner != g.owners.end()) target = owner->second;
      if (g.position[target] == kNotNode || recorded_for[target] == idx) return;
      recorded_for[target] = idx;
      edges.emplace_back(target, idx);
      ++in_degree[idx];
    };
    walk_refs(*tree, origin_of(ids_.coord(idx)), ids_.index(), g.max_row, g.max_col, emit);
  });
  recorded_for = {};

  // Dependents grouped by precedent in recording order (a counting sort that
  // fills each group from its end while walking the edges backwards).
  g.dep_start.assign(ids + 1, 0);
  for (const auto& [from, to] : edges) ++g.dep_start[from];
  for (size_t i = 1; i < ids; ++i) g.dep_start[i] += g.dep_start[i - 1];
  g.dep_start[ids] = static_cast<uint32_t>(edges.size());
  g.dependents.resize(edges.size());
  for (size_t k = edges.size(); k-- > 0;) g.dependents[--g.dep_start[edges[k].first]] = edges[k].second;
  edges = {};

  // First-in first-out ordering.
  g.order.clear();
  g.order.reserve(nodes.size());
  for (uint32_t idx : nodes)
    if (in_degree[idx] == 0) g.order.push_back(idx);
  for (size_t head = 0; head < g.order.size(); ++head) {
    uint32_t n = g.order[head];
    for (uint32_t k = g.dep_start[n]; k < g.dep_start[n + 1]; ++k)
      if (--in_degree[g.dependents[k]] == 0) g.order.push_back(g.dependents[k]);
  }
  if (g.order.size() < nodes.size()) {
    EngineError err{EngineError::Kind::Cycle, {}, {}};
    for (uint32_t idx : nodes)
      if (in_degree[idx] > 0) err.cycle.push_back(ids_.text(idx));
    std::sort(err.cycle.begin(), err.cycle.end());
    return err;
  }
  for (size_t i = 0; i < g.order.size(); ++i) g.position[g.order[i]] = static_cast<uint32_t>(i);
  return std::nullopt;
}

}  // namespace quilm
