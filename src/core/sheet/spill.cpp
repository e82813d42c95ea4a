// Placement of array results: a 1x1 result is the cell's value; a larger one
// spills right and down over free cells or shows "#SPILL!". A cell with raw
// text or a pin of its own is never overwritten.
#include "base/room_for_one.h"
#include "core/sheet/engine.h"

namespace quilm {

std::optional<SpillSize> Engine::spill_record_for(uint32_t anchor, const ArrayValue& a) const {
  OneBasedCoord at = ids_.coord(anchor);
  if (a.is_scalar() || at.col == 0 || at.row == 0 || a.size() == 0) return std::nullopt;
  // Members past the last row or column cannot be written: blocked.
  if (static_cast<uint64_t>(at.row) + a.rows() - 1 > UINT32_MAX ||
      static_cast<uint64_t>(at.col) + a.cols() - 1 > UINT32_MAX)
    return std::nullopt;
  return SpillSize{a.rows(), a.cols()};
}

void Engine::place(uint32_t anchor, ArrayValue a) {
  if (a.is_scalar()) {
    set_computed(anchor, a[0]);
    return;
  }
  std::optional<SpillSize> record = spill_record_for(anchor, a);
  if (!record) {
    OneBasedCoord at = ids_.coord(anchor);
    bool overflow = at.col != 0 && at.row != 0 && a.size() != 0;
    set_computed(anchor, overflow ? Value::error(ErrorKind::Spill) : a.top_left());
    return;
  }
  OneBasedCoord at = ids_.coord(anchor);
  for (uint32_t r = 0; r < a.rows(); ++r) {
    for (uint32_t c = 0; c < a.cols(); ++c) {
      if (r == 0 && c == 0) continue;
      auto member = ids_.find(OneBasedCoord{at.row + r, at.col + c});
      if (!member) continue;
      bool blocked = raw_.contains(*member) || pins_.contains(*member);
      if (!blocked) {
        auto owner = spill_owners_.find(*member);
        blocked = owner != spill_owners_.end() && owner->second != anchor;
      }
      if (blocked) {
        set_computed(anchor, Value::error(ErrorKind::Spill));
        return;
      }
    }
  }
  for (uint32_t r = 0; r < a.rows(); ++r) {
    for (uint32_t c = 0; c < a.cols(); ++c) {
      uint32_t member = anchor;
      if (r != 0 || c != 0) member = intern(OneBasedCoord{at.row + r, at.col + c});
      set_computed(member, a.at(r, c));
      spill_owners_[member] = anchor;
    }
  }
  spill_sizes_[anchor] = *record;
  auto [slot, fresh] = spilled_.try_emplace(anchor);
  if (!fresh && in_transaction_ && !spills_saved_) {
    // An incremental pass replaces the array of an anchor that keeps its
    // area; a rollback puts the old one back.
    room_for_one(spilled_undo_);
    spilled_undo_.emplace_back(anchor, std::move(slot->second));
  }
  slot->second = std::move(a);
}

}  // namespace quilm
