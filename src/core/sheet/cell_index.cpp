// The coordinate index's changes and accounting; see cell_index.h.
#include "core/sheet/cell_index.h"

namespace quilm {

void CellIndex::erase(OneBasedCoord c, uint32_t idx) noexcept {
  auto it = tiles_.find(tile_of(c));
  if (it == tiles_.end()) return;
  it->second.erase(offset(c), idx);
  if (it->second.count() == 0) tiles_.erase(it);
}

size_t CellIndex::bytes() const {
  // One control byte per slot besides the slot itself.
  size_t total = tiles_.capacity() * (sizeof(std::pair<const uint64_t, IndexTile>) + 1);
  for (const auto& [key, tile] : tiles_) total += tile.heap_bytes();
  return total;
}

}  // namespace quilm
