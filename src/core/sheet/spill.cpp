// Placement of array results: a 1x1 result is the cell's value; a larger one
// spills right and down over free cells or shows "#SPILL!". A cell with raw
// text or a pin of its own is never overwritten.
#include "core/sheet/engine.h"

namespace quilm {

void Engine::place(uint32_t anchor, ArrayValue a) {
  if (a.is_scalar()) {
    set_computed(anchor, a[0]);
    return;
  }
  OneBasedCoord at = lenient_coord_[anchor];
  if (at.col == 0 || at.row == 0 || a.size() == 0) {
    set_computed(anchor, a.top_left());
    return;
  }
  // Members past the last row or column cannot be written: blocked.
  if (static_cast<uint64_t>(at.row) + a.rows() - 1 > UINT32_MAX ||
      static_cast<uint64_t>(at.col) + a.cols() - 1 > UINT32_MAX) {
    set_computed(anchor, Value::error(ErrorKind::Spill));
    return;
  }
  for (uint32_t r = 0; r < a.rows(); ++r) {
    for (uint32_t c = 0; c < a.cols(); ++c) {
      if (r == 0 && c == 0) continue;
      auto member = lookup(OneBasedCoord{at.row + r, at.col + c});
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
      if (r != 0 || c != 0) {
        OneBasedCoord mc{at.row + r, at.col + c};
        auto found = lookup(mc);
        member = found ? *found : intern(make_cell_id(mc));
      }
      set_computed(member, a.at(r, c));
      spill_owners_[member] = anchor;
    }
  }
  spill_sizes_[anchor] = SpillSize{a.rows(), a.cols()};
  spilled_.emplace(anchor, std::move(a));
}

}  // namespace quilm
