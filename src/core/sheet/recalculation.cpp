// The full recalculation: up to four passes, each withdrawing the previous
// spills, ordering every cell by its dependencies (the dependency graph,
// first in, first out), classifying plain texts and evaluating formulas in
// that order.
#include <algorithm>

#include "core/eval/evaluator.h"
#include "core/sheet/engine.h"
#include "core/sheet/engine_cells.h"

namespace quilm {

namespace {

// Spills change what later passes see (a spill can block another, and
// withdrawing it frees cells again), so passes repeat until the spill sizes
// settle, at most this many times.
constexpr int kMaxPasses = 4;

}  // namespace

Extent Engine::extent() const {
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
  return Extent{static_cast<uint32_t>(std::min<uint64_t>(max_row, UINT32_MAX)),
                static_cast<uint32_t>(std::min<uint64_t>(max_col, UINT32_MAX))};
}

bool Engine::types_pure() const {
  for (const auto& t : registry_.current().types)
    if (!t.type->pure()) return false;
  return true;
}

std::optional<EngineError> Engine::recalculate() {
  const bool done = incremental_allowed() && recalculate_incrementally();
  pending_.clear();
  pending_cells_.clear();
  needs_full_ = false;
  if (done) return std::nullopt;
  settled_ = false;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    FlatMap<uint32_t, SpillSize> before = spills_.sizes;
    if (auto err = run_pass()) return err;
    if (spills_.sizes == before) {
      settled_ = true;
      break;
    }
  }
  return std::nullopt;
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
  const Value* failure = nullptr;
  const Expr* tree = templates_.tree(raw->ref, names_, names_version_, failure);
  if (!tree) {
    set_computed(idx, *failure);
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
  for (const auto& [cell, anchor] : spills_.owners)
    if (!raw_.contains(cell)) set_computed(cell, Value());
  FlatMap<uint32_t, uint32_t> previous_owners = retire_spill_records();

  if (force_full_ || !graph_.reusable(stamp(), previous_owners)) {
    if (force_full_) graph_.invalidate();
    extent_exact_ = true;
    if (auto err = graph_.build(view(), std::move(previous_owners), extent(), stamp())) return err;
  }
  const std::vector<uint32_t>& order = graph_.order();

  // First walk: values that need no evaluation.
  const bool use_cache = !force_full_ && types_pure() && classified_types_ == registry_.version();
  for (uint32_t idx : order) {
    RawCell* raw = raw_.find(idx);
    if (!raw || raw->content == Content::Formula || pins_.contains(idx)) continue;
    settle_value(idx, *raw, use_cache);
  }
  classified_types_ = registry_.version();

  // Second walk: pins and formula results, placed in order.
  auto registry_snapshot = registry_.snapshot();
  EngineCells cells(*this);
  const Extent e = graph_.extent();
  EvalContext ctx{&cells, registry_snapshot.get(), e.rows, e.cols, RefOrigin{}};
  for (uint32_t idx : order)
    if (std::optional<ArrayValue> result = result_of(idx, ctx)) place(idx, std::move(*result));
  return std::nullopt;
}

}  // namespace quilm
