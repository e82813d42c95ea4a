// Tables keyed by cell coordinates for the structural pass: the places of a
// store's canonical ids (so that a moved cell can take the id object some
// other cell already had: moving every row of a 100,000-row store down by one
// makes almost no new id, and so that a cell can be compared with what its
// new place held).
//
// Where the cells fill most of the rectangle they span (a sheet filled row by
// row over a few columns), a table is an array over that rectangle: a place's
// slot is found by arithmetic, with no key stored and no probing. Otherwise
// it is open addressing with a hash that keeps neighbours together: a cell's
// slot is its row times the width of the store's column span plus its column,
// so a pass in store order walks the table in order instead of missing the
// cache on every cell; far-flung cells wrap around and are found by probing.
#pragma once

#include <cstdint>
#include <vector>

#include "grid_native/cell_address.h"

namespace quilm::grid {

// The rows and columns a store spans, which shape its tables.
struct Span {
  uint32_t first_row = 0;
  uint32_t first_col = 0;
  uint64_t width = 1;  // a power of two at least the number of columns
  uint64_t rows = 0;   // the number of rows

  static Span of(uint32_t first_row, uint32_t last_row, uint32_t first_col, uint32_t last_col) {
    Span s{first_row, first_col, 1, last_row >= first_row ? uint64_t{last_row} - first_row + 1 : 0};
    while (s.width < uint64_t{last_col} - first_col + 1 && s.width < (uint64_t{1} << 20)) s.width *= 2;
    return s;
  }
};

// Every place added must lie in the span the table was made for.
template <class Value>
class CoordTable {
 public:
  CoordTable(size_t expected, Span span) : span_(span) {
    const uint64_t area = span.rows * span.width;  // below 2^52: no overflow
    if (area > 0 && area <= 2 * uint64_t{expected} + 1024 && span.width < (uint64_t{1} << 20)) {
      dense_values_.resize(area);
      dense_used_.assign((area + 63) / 64, 0);
      return;
    }
    size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
  }

  // Keeps the first value added for a place; false when the place had one.
  bool add(CellAddress a, Value value) {
    if (!dense_used_.empty()) {
      uint64_t at;
      if (!dense_slot(a, at)) return false;  // outside the span: not for this table
      const uint64_t bit = uint64_t{1} << (at % 64);
      if (dense_used_[at / 64] & bit) return false;
      dense_used_[at / 64] |= bit;
      dense_values_[at] = value;
      return true;
    }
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
    if (!dense_used_.empty()) {
      uint64_t at;
      if (!dense_slot(a, at) || !(dense_used_[at / 64] & (uint64_t{1} << (at % 64)))) return nullptr;
      return &dense_values_[at];
    }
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
  bool dense_slot(CellAddress a, uint64_t& at) const {
    if (a.row < span_.first_row || a.col < span_.first_col) return false;
    const uint64_t row = a.row - uint64_t{span_.first_row}, col = a.col - uint64_t{span_.first_col};
    if (row >= span_.rows || col >= span_.width) return false;
    at = row * span_.width + col;
    return true;
  }

  Span span_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  std::vector<Value> dense_values_;  // the array over the span, when the cells fill it
  std::vector<uint64_t> dense_used_;  // a bit per slot of it
};

}  // namespace quilm::grid
