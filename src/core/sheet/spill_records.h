// The spill records a recalculation pass leaves: the size of every placed
// multi-cell area by its anchor, the anchor that owns every cell of such an
// area (the anchor itself included), and the placed arrays.
#pragma once

#include <cstdint>

#include "base/flat_map.h"
#include "core/values/array_value.h"

namespace quilm {

struct SpillSize {
  uint32_t rows = 0, cols = 0;
  friend bool operator==(SpillSize, SpillSize) = default;
};

struct SpillRecords {
  FlatMap<uint32_t, SpillSize> sizes;
  FlatMap<uint32_t, uint32_t> owners;
  FlatMap<uint32_t, ArrayValue> arrays;
};

}  // namespace quilm
