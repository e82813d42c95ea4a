// Tables keyed by cell coordinates for the structural pass: the str objects
// of a store's canonical ids (so that a moved cell can take the id object
// some other cell already had: moving every row of a 100,000-row store down
// by one makes almost no new id), and the cells of the new store by place.
//
// Open addressing with a hash that keeps neighbours together: a cell's slot
// is its row times the width of the store's column span plus its column, so
// a store filled row by row over a few columns lands in consecutive slots
// without collisions, and a pass in store order walks the table in order
// instead of missing the cache on every cell. Far-flung cells wrap around
// and are found by probing as in any such table. Values are borrowed.
#pragma once

#include <Python.h>

#include <cstdint>
#include <vector>

#include "grid_native/cell_address.h"

namespace quilm::grid {

// The rows and columns a store spans, which shape its tables.
struct Span {
  uint32_t first_row = 0;
  uint32_t first_col = 0;
  uint64_t width = 1;  // a power of two at least the number of columns

  static Span of(uint32_t first_row, uint32_t first_col, uint32_t last_col) {
    Span s{first_row, first_col, 1};
    while (s.width < uint64_t{last_col} - first_col + 1 && s.width < (uint64_t{1} << 20)) s.width *= 2;
    return s;
  }
};

template <class Value>
class CoordTable {
 public:
  CoordTable(size_t expected, Span span) : span_(span) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
  }

  // Keeps the first value added for a place; false when the place had one.
  bool add(CellAddress a, Value value) {
    const uint64_t key = pack(a);
    for (size_t i = slot(a);; i = (i + 1) & mask_) {
      if (slots_[i].key == kEmpty) {
        slots_[i] = {key, value};
        return true;
      }
      if (slots_[i].key == key) return false;
    }
  }

  const Value* find(CellAddress a) const {
    const uint64_t key = pack(a);
    for (size_t i = slot(a);; i = (i + 1) & mask_) {
      if (slots_[i].key == kEmpty) return nullptr;
      if (slots_[i].key == key) return &slots_[i].value;
    }
  }

 private:
  // No cell has row and column 2^32 - 1 (both stop at kMaxIndex), so that key marks a free slot.
  static constexpr uint64_t kEmpty = ~uint64_t{0};
  struct Slot {
    uint64_t key = kEmpty;
    Value value{};
  };
  static uint64_t pack(CellAddress a) { return (uint64_t{a.row} << 32) | a.col; }
  size_t slot(CellAddress a) const {
    const uint64_t row = a.row - uint64_t{span_.first_row};  // wraps for rows above the span: still a slot
    const uint64_t col = a.col - uint64_t{span_.first_col};
    return static_cast<size_t>(row * span_.width + col) & mask_;
  }

  Span span_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

using IdTable = CoordTable<PyObject*>;

}  // namespace quilm::grid
