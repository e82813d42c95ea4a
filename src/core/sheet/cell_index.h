// Coordinates to interned cell indexes, with memory that follows the cells
// present wherever they are: the sheet is cut into 64x4 tiles, a hash map
// holds the tiles that have cells, and each tile is a short list or a dense
// block depending on how full it is (index_tile.h). A lone cell anywhere
// costs one map slot (about 33 bytes with the map's spare room), a filled
// column 16 bytes a cell, four filled columns (A:D) 4 bytes a cell.
//
// Range reads and dependency edges visit rectangles; for_each_in walks the
// tiles a rectangle overlaps, or the present tiles when those are fewer, so
// its cost follows the cells present rather than the rectangle's area.
#pragma once

#include <cstdint>
#include <optional>

#include "base/flat_map.h"
#include "core/sheet/cell_id.h"
#include "core/sheet/index_tile.h"
#include "core/values/cell_rect.h"

namespace quilm {

class CellIndex {
 public:
  // Maps `c` to `idx`; on std::bad_alloc the index is unchanged.
  void insert(OneBasedCoord c, uint32_t idx) {
    auto [it, fresh] = tiles_.try_emplace(tile_of(c));
    try {
      it->second.insert(offset(c), idx);
    } catch (...) {
      if (fresh) tiles_.erase(it);
      throw;
    }
  }
  // Removes `c` if it maps to `idx`; never allocates.
  void erase(OneBasedCoord c, uint32_t idx) noexcept;

  std::optional<uint32_t> find(OneBasedCoord c) const {
    auto it = tiles_.find(tile_of(c));
    if (it == tiles_.end()) return std::nullopt;
    uint32_t idx = it->second.find(offset(c));
    if (idx == IndexTile::kNone) return std::nullopt;
    return idx;
  }

  // Visits every indexed cell inside `r`: fn(OneBasedCoord, uint32_t idx), in
  // no particular order. Cells have rows and columns from 1; a rectangle's
  // row or column 0 holds none.
  template <class Fn>
  void for_each_in(const CellRect& r, Fn&& fn) const {
    if (r.bottom == 0 || r.right == 0) return;
    // From here on rows and columns count from 0, as tiles do.
    const uint32_t top = r.top ? r.top - 1 : 0, bottom = r.bottom - 1;
    const uint32_t left = r.left ? r.left - 1 : 0, right = r.right - 1;
    const uint32_t tr1 = top >> IndexTile::kRowBits, tr2 = bottom >> IndexTile::kRowBits;
    const uint32_t tc1 = left >> IndexTile::kColBits, tc2 = right >> IndexTile::kColBits;
    auto visit = [&](uint32_t tr, uint32_t tc, const IndexTile& tile) {
      const uint64_t row0 = static_cast<uint64_t>(tr) << IndexTile::kRowBits;
      const uint64_t col0 = static_cast<uint64_t>(tc) << IndexTile::kColBits;
      auto clip = [](uint64_t lo, uint64_t hi, uint64_t base, uint32_t size, uint32_t& a, uint32_t& b) {
        a = static_cast<uint32_t>(lo > base ? lo - base : 0);
        b = static_cast<uint32_t>(hi < base + size - 1 ? hi - base : size - 1);
      };
      uint32_t r1, r2, c1, c2;
      clip(top, bottom, row0, IndexTile::kRows, r1, r2);
      clip(left, right, col0, IndexTile::kCols, c1, c2);
      tile.for_each_in(r1, c1, r2, c2, [&](uint32_t dr, uint32_t dc, uint32_t idx) {
        fn(OneBasedCoord{static_cast<uint32_t>(row0 + dr + 1), static_cast<uint32_t>(col0 + dc + 1)}, idx);
      });
    };
    const uint64_t overlapped = (static_cast<uint64_t>(tr2) - tr1 + 1) * (static_cast<uint64_t>(tc2) - tc1 + 1);
    if (overlapped > tiles_.size()) {
      for (const auto& [key, tile] : tiles_) {
        uint32_t tr = static_cast<uint32_t>(key >> 32), tc = static_cast<uint32_t>(key);
        if (tr >= tr1 && tr <= tr2 && tc >= tc1 && tc <= tc2) visit(tr, tc, tile);
      }
      return;
    }
    for (uint64_t tr = tr1; tr <= tr2; ++tr)
      for (uint64_t tc = tc1; tc <= tc2; ++tc) {
        auto it = tiles_.find(tile_key(static_cast<uint32_t>(tr), static_cast<uint32_t>(tc)));
        if (it != tiles_.end()) visit(static_cast<uint32_t>(tr), static_cast<uint32_t>(tc), it->second);
      }
  }

  // Bytes the index holds: the map's slots and the tiles' blocks.
  size_t bytes() const;

 private:
  // Tiles start at row and column 1 (so A:D is one tile column); row and
  // column 0 wrap around to the last tile.
  static uint64_t tile_key(uint32_t tile_row, uint32_t tile_col) {
    return (static_cast<uint64_t>(tile_row) << 32) | tile_col;
  }
  static uint64_t tile_of(OneBasedCoord c) {
    return tile_key((c.row - 1) >> IndexTile::kRowBits, (c.col - 1) >> IndexTile::kColBits);
  }
  static uint32_t offset(OneBasedCoord c) {
    return ((c.row - 1) & (IndexTile::kRows - 1)) * IndexTile::kCols + ((c.col - 1) & (IndexTile::kCols - 1));
  }

  FlatMap<uint64_t, IndexTile> tiles_;
};

}  // namespace quilm
