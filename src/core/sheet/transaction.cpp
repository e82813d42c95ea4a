// Content changes as transactions. A change edits the input stores and then
// recalculates, and memory can run out anywhere in between; rather than
// copying the sheet first, each store records what the change overwrites:
//   - ids interned since begin() are dropped again (the journal's id mark);
//   - the ordered stores (raw, typed, pins, names) keep the entries they
//     replaced or erased (ordered_map.h);
//   - texts added to the arena since begin() are cut off again, and the
//     formula templates hold back the releases and count back the cells
//     they gained, so the entries the stores put back still find theirs;
//   - the journal (transaction_journal.h) keeps the computed values of cells
//     that existed before as they are overwritten, the spilled arrays an
//     incremental recalculation replaces, and the spill records the first
//     full pass retires.
// So a change costs records only for what it touches, and rollback only
// moves values back, which cannot fail. A recalculation rewrites many values
// unchanged, so a write of the very value a cell holds is skipped, and costs
// neither a record nor a store write. Caches are not restored: the graph
// is rebuilt, classifications are made again and the version counters move
// on, so nothing worked out for the failed change is taken for a current one.
#include <cstring>

#include "core/sheet/engine.h"

namespace quilm {

namespace {

// The same value down to the bit: -0 is not 0, and NaN is itself.
bool identical(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  if (!a.is_number()) return a == b;
  double x = a.as_number(), y = b.as_number();
  return std::memcmp(&x, &y, sizeof x) == 0;
}

}  // namespace

void Engine::begin() {
  journal_.begin(static_cast<uint32_t>(ids_.size()), texts_.mark());
  raw_.begin();
  typed_.begin();
  pins_.begin();
  names_.begin();
  templates_.begin();
}

void Engine::commit() noexcept {
  raw_.commit();
  typed_.commit();
  pins_.commit();
  names_.commit();
  templates_.commit();
  journal_.end();
}

void Engine::rollback() noexcept {
  journal_.restore_computed(computed_);
  ids_.truncate(journal_.id_mark());
  computed_.resize(journal_.id_mark());

  raw_.rollback();
  typed_.rollback();
  pins_.rollback();
  names_.rollback();
  templates_.rollback();
  texts_.rollback(journal_.text_mark());
  journal_.restore_spills(spills_);
  journal_.end();

  graph_.invalidate();
  blocked_.clear();
  structure_changed();
  ++names_version_;
  classified_types_ = 0;
  settled_ = false;
  extent_exact_ = false;
  pending_.clear();
  pending_cells_.clear();
  needs_full_ = false;
}

void Engine::tidy() noexcept {
  try {
    templates_.collect();
    compact_texts();
  } catch (const std::bad_alloc&) {
    // Both only save memory; they can wait for a later change.
  }
}

void Engine::set_computed(uint32_t idx, Value v) {
  if (identical(computed_[idx], v)) return;
  if (journal_.keeps(idx)) journal_.keep_computed(idx, computed_[idx]);
  computed_[idx] = std::move(v);
}

FlatMap<uint32_t, uint32_t> Engine::retire_spill_records() {
  blocked_.clear();
  if (journal_.active() && !journal_.spills_saved()) {
    FlatMap<uint32_t, uint32_t> owners = spills_.owners;
    journal_.save_spills(std::move(spills_));
    spills_ = SpillRecords{};
    return owners;
  }
  spills_.sizes.clear();
  spills_.arrays.clear();
  FlatMap<uint32_t, uint32_t> owners = std::move(spills_.owners);
  spills_.owners.clear();
  return owners;
}

}  // namespace quilm
