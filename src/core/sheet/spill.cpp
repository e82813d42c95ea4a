// Placement of array results: a 1x1 result is the cell's value; a larger one
// spills right and down over free cells or shows "#SPILL!". A cell with raw
// text or a pin of its own is never overwritten. A blocked anchor is noted
// with the area it wants, and whether content blocks it (so in any order) or
// only other anchors' areas (so by the order of placement).
#include "core/sheet/engine.h"

namespace quilm {

namespace {

CellRect spill_area(OneBasedCoord at, SpillSize size) {
  return CellRect{at.row, at.col, at.row + size.rows - 1, at.col + size.cols - 1};
}

}  // namespace

std::optional<SpillSize> Engine::spill_record_for(uint32_t anchor, const ArrayValue& a) const {
  OneBasedCoord at = ids_.coord(anchor);
  if (a.is_scalar() || at.col == 0 || at.row == 0 || a.size() == 0) return std::nullopt;
  // Members past the last row or column cannot be written: blocked.
  if (static_cast<uint64_t>(at.row) + a.rows() - 1 > UINT32_MAX ||
      static_cast<uint64_t>(at.col) + a.cols() - 1 > UINT32_MAX)
    return std::nullopt;
  return SpillSize{a.rows(), a.cols()};
}

bool Engine::blocked_by_content(uint32_t anchor, SpillSize size) const {
  const OneBasedCoord at = ids_.coord(anchor);
  bool blocked = false;
  ids_.index().for_each_in(spill_area(at, size), [&](OneBasedCoord c, uint32_t idx) {
    if (!(c == at) && (raw_.contains(idx) || pins_.contains(idx))) blocked = true;
  });
  return blocked;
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
        auto owner = spills_.owners.find(*member);
        blocked = owner != spills_.owners.end() && owner->second != anchor;
      }
      if (blocked) {
        blocked_.block(anchor, spill_area(at, *record), blocked_by_content(anchor, *record));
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
      spills_.owners[member] = anchor;
    }
  }
  spills_.sizes[anchor] = *record;
  auto [slot, fresh] = spills_.arrays.try_emplace(anchor);
  // An incremental pass replaces the array of an anchor that keeps its
  // area; a rollback puts the old one back.
  if (!fresh && journal_.keeps_arrays()) journal_.keep_array(anchor, slot->second);
  slot->second = std::move(a);
}

}  // namespace quilm
