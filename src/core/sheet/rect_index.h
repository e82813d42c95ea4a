// Rectangles of cells, found by the cells they cover: which rectangles
// intersect a given one. Used for the references of formulas (which
// formulas read a cell that appears or goes) and for the areas blocked
// spills want.
//
// A multi-resolution grid. Each rectangle is filed at the level whose grid
// cells are at least as tall and as wide as the rectangle, rows and columns
// chosen apart (level k: 2^(4+k) rows by 2^(2+k) columns), so it lies in at
// most 2 x 2 grid cells there; a query looks at the grid cells it overlaps on
// every level in use. A rectangle is never cut into pieces, so a tall range
// of a column and a wide range of a row each cost one to four slots, and a
// query near one of them meets only the rectangles filed near it. A hash map
// holds the grid cells that have rectangles.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/flat_map.h"
#include "core/values/cell_rect.h"

namespace quilm {

class RectIndex {
 public:
  // Files `rect` with `payload`; the id that erase() takes. On
  // std::bad_alloc the index is unchanged.
  uint32_t insert(const CellRect& rect, uint32_t payload);
  void erase(uint32_t id) noexcept;
  void clear() noexcept;
  bool empty() const { return live_ == 0; }
  uint32_t payload(uint32_t id) const { return entries_[id].payload; }

  // Calls fn(payload) once for every rectangle that shares a cell with `q`.
  // A query looks up the grid cells it overlaps on each level in use, or
  // walks the filed grid cells when those are fewer.
  template <class Fn>
  void for_each_intersecting(const CellRect& q, Fn&& fn) const {
    for (const Level& level : levels_) {
      const unsigned sr = kRowBase + level.rows, sc = kColBase + level.cols;
      const uint64_t r1 = uint64_t{q.top} >> sr, r2 = uint64_t{q.bottom} >> sr;
      const uint64_t c1 = uint64_t{q.left} >> sc, c2 = uint64_t{q.right} >> sc;
      auto visit = [&](uint64_t r, uint64_t c, const std::vector<uint32_t>& ids) {
        for (uint32_t id : ids) {
          const Entry& e = entries_[id];
          if (e.rect.top > q.bottom || e.rect.bottom < q.top || e.rect.left > q.right || e.rect.right < q.left)
            continue;
          // A rectangle filed in several grid cells is reported from the
          // one holding the top-left corner of its overlap with q.
          if ((uint64_t{std::max(e.rect.top, q.top)} >> sr) != r || (uint64_t{std::max(e.rect.left, q.left)} >> sc) != c)
            continue;
          fn(e.payload);
        }
      };
      if ((r2 - r1 + 1) * (c2 - c1 + 1) > cells_.size()) {
        for (const auto& [key, ids] : cells_)
          if (key.row_level == level.rows && key.col_level == level.cols && key.row >= r1 && key.row <= r2 &&
              key.col >= c1 && key.col <= c2)
            visit(key.row, key.col, ids);
        continue;
      }
      for (uint64_t r = r1; r <= r2; ++r)
        for (uint64_t c = c1; c <= c2; ++c) {
          auto it = cells_.find(Key{static_cast<uint32_t>(r), static_cast<uint32_t>(c), level.rows, level.cols});
          if (it != cells_.end()) visit(r, c, it->second);
        }
    }
  }

 private:
  static constexpr unsigned kRowBase = 4, kColBase = 2;
  struct Key {
    uint32_t row, col;
    uint8_t row_level, col_level;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = (uint64_t{k.row} << 32 | k.col) * 0x9e3779b97f4a7c15ull;
      return static_cast<size_t>(h ^ (h >> 29) ^ (uint64_t{k.row_level} << 8 | k.col_level));
    }
  };
  struct Entry {
    CellRect rect;
    uint32_t payload = 0;
    uint8_t row_level = 0, col_level = 0;
    bool live = false;
  };
  struct Level {
    uint8_t rows = 0, cols = 0;
    uint32_t entries = 0;
  };

  static uint8_t level_for(uint64_t span, unsigned base);
  template <class Fn>
  void for_each_cell(const Entry& e, Fn&& fn) const;

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;  // its capacity covers every entry, so erasing never allocates
  FlatMap<Key, std::vector<uint32_t>, KeyHash> cells_;
  std::vector<Level> levels_;  // the levels in use
  uint32_t live_ = 0;
};

}  // namespace quilm
