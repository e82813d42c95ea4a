// Content changes as transactions. A change edits the input stores and then
// recalculates, and memory can run out anywhere in between; rather than
// copying the sheet first, each store records what the change overwrites:
//   - ids interned since begin() are dropped again (the id mark);
//   - the ordered stores (raw, typed, pins, names) keep the entries they
//     replaced or erased (ordered_map.h);
//   - texts added to the arena since begin() are cut off again, and the
//     formula templates hold back the releases and count back the cells
//     they gained, so the entries the stores put back still find theirs;
//   - computed values of cells that existed before are kept as they are
//     overwritten, and so are spilled arrays that an incremental
//     recalculation replaces;
//   - the first full pass keeps the spill records it retires.
// So a change costs records only for what it touches, and rollback only
// moves values back, which cannot fail. A recalculation rewrites many values
// unchanged, so a write of the very value a cell holds is skipped, and costs
// neither a record nor a store write. Caches are not restored: the graph
// is rebuilt, classifications are made again and the version counters move
// on, so nothing worked out for the failed change is taken for a current one.
#include <cstring>

#include "base/room_for_one.h"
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
  in_transaction_ = true;
  id_mark_ = static_cast<uint32_t>(ids_.size());
  text_mark_ = texts_.mark();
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
  std::vector<std::pair<uint32_t, Value>>().swap(computed_undo_);
  std::vector<std::pair<uint32_t, ArrayValue>>().swap(spilled_undo_);
  saved_spills_ = SpillRecords{};
  spills_saved_ = false;
  in_transaction_ = false;
}

void Engine::rollback() noexcept {
  for (auto it = computed_undo_.rbegin(); it != computed_undo_.rend(); ++it)
    computed_[it->first] = std::move(it->second);
  std::vector<std::pair<uint32_t, Value>>().swap(computed_undo_);

  ids_.truncate(id_mark_);
  computed_.resize(id_mark_);

  raw_.rollback();
  typed_.rollback();
  pins_.rollback();
  names_.rollback();
  templates_.rollback();
  texts_.rollback(text_mark_);

  if (spills_saved_) {
    spill_sizes_ = std::move(saved_spills_.sizes);
    spill_owners_ = std::move(saved_spills_.owners);
    spilled_ = std::move(saved_spills_.arrays);
    saved_spills_ = SpillRecords{};
    spills_saved_ = false;
  }
  // Arrays an incremental pass replaced, in place of the same anchors.
  for (auto it = spilled_undo_.rbegin(); it != spilled_undo_.rend(); ++it)
    spilled_.find(it->first)->second = std::move(it->second);
  std::vector<std::pair<uint32_t, ArrayValue>>().swap(spilled_undo_);

  graph_valid_ = false;
  structure_changed();
  ++names_version_;
  classified_types_ = 0;
  settled_ = false;
  touched_.clear();
  std::fill(dirty_.begin(), dirty_.end(), 0);
  in_transaction_ = false;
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
  if (in_transaction_ && idx < id_mark_) {
    room_for_one(computed_undo_);
    computed_undo_.emplace_back(idx, std::move(computed_[idx]));
  }
  computed_[idx] = std::move(v);
}

FlatMap<uint32_t, uint32_t> Engine::retire_spill_records() {
  if (in_transaction_ && !spills_saved_) {
    FlatMap<uint32_t, uint32_t> owners = spill_owners_;
    saved_spills_.sizes = std::move(spill_sizes_);
    saved_spills_.owners = std::move(spill_owners_);
    saved_spills_.arrays = std::move(spilled_);
    spills_saved_ = true;
    spill_sizes_.clear();
    spill_owners_.clear();
    spilled_.clear();
    return owners;
  }
  spill_sizes_.clear();
  spilled_.clear();
  FlatMap<uint32_t, uint32_t> owners = std::move(spill_owners_);
  spill_owners_.clear();
  return owners;
}

}  // namespace quilm
