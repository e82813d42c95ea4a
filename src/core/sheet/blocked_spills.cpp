// Blocked spills and the areas they want; see blocked_spills.h.
#include "core/sheet/blocked_spills.h"

namespace quilm {

void BlockedSpills::clear() noexcept {
  anchors_.clear();
  areas_.clear();
  by_spills_ = 0;
}

// The new area is inserted first and the anchor's old entry is then released. Blocking an anchor
// again replaces its area and corrects by_spills_, so it is not counted twice.
void BlockedSpills::block(uint32_t anchor, const CellRect& area, bool by_content) {
  anchors_.reserve(anchors_.size() + 1);
  uint32_t entry = areas_.insert(area, anchor);
  release(anchor);
  anchors_.try_emplace(anchor, Blocked{entry, by_content});  // room reserved above
  if (!by_content) ++by_spills_;
}

void BlockedSpills::release(uint32_t anchor) noexcept {
  auto it = anchors_.find(anchor);
  if (it == anchors_.end()) return;
  areas_.erase(it->second.entry);
  if (!it->second.by_content) --by_spills_;
  anchors_.erase(it);
}

bool BlockedSpills::in_wanted_area(OneBasedCoord cell, uint32_t self) const {
  // Rows and columns start at 1, so a coordinate with a 0 lies in no area.
  if (anchors_.empty() || cell.row == 0 || cell.col == 0) return false;
  bool found = false;
  // The query is a one-cell rectangle, and the anchor's own wanted area is ignored.
  areas_.for_each_intersecting(CellRect{cell.row, cell.col, cell.row, cell.col}, [&](uint32_t anchor) {
    if (anchor != self) found = true;
  });
  return found;
}

}  // namespace quilm
