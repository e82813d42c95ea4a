// The anchors whose multi-cell results the latest recalculation could not
// place ("#SPILL!"), with the areas they want. The incremental
// recalculation asks it two things: whether a cell that is deleted lies in
// such an area (the spill may then be placed after all), and whether some
// anchor was blocked by another anchor's area rather than by content (then
// which of the two spills depends on their order, and a change that can
// reorder cells needs the full recalculation).
#pragma once

#include <cstdint>

#include "base/flat_map.h"
#include "core/sheet/cell_id.h"
#include "core/sheet/rect_index.h"
#include "core/values/cell_rect.h"

namespace quilm {

class BlockedSpills {
 public:
  void clear() noexcept;
  // Records that `anchor` wants `area` and is blocked, by cells with content
  // of their own (or pins) when `by_content`, else by other anchors' areas.
  void block(uint32_t anchor, const CellRect& area, bool by_content);
  // The anchor no longer wants to spill.
  void release(uint32_t anchor) noexcept;
  bool any_blocked_by_spills() const { return by_spills_ > 0; }
  // Whether `cell` lies in the area an anchor other than `cell` wants.
  bool in_wanted_area(OneBasedCoord cell, uint32_t self) const;

 private:
  struct Blocked {
    uint32_t entry;
    bool by_content;
  };
  FlatMap<uint32_t, Blocked> anchors_;
  RectIndex areas_;
  uint32_t by_spills_ = 0;
};

}  // namespace quilm
