// The rectangle a range reference names, with its corners put in order and
// its size checked once: reading a range and collecting its dependency edges
// both walk it, and both refuse a range of more than MAX_CELLS cells.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "core/values/array_value.h"

namespace quilm {

struct CellRect {
  uint32_t top = 0, left = 0, bottom = 0, right = 0;  // top <= bottom, left <= right
  uint64_t rows() const { return static_cast<uint64_t>(bottom) - top + 1; }
  uint64_t cols() const { return static_cast<uint64_t>(right) - left + 1; }
};

// The rectangle between two corners given in either order, or nullopt when it
// holds more than MAX_CELLS cells.
inline std::optional<CellRect> bounded_rect(uint32_t r1, uint32_t c1, uint32_t r2, uint32_t c2) {
  if (r1 > r2) std::swap(r1, r2);
  if (c1 > c2) std::swap(c1, c2);
  CellRect rect{r1, c1, r2, c2};
  if (rect.rows() * rect.cols() > MAX_CELLS) return std::nullopt;
  return rect;
}

}  // namespace quilm
