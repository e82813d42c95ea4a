// Index maps of one axis for structural edits: insertion (every listed index
// counts, repeats included), deletion (the listed indices as a set) and the
// permutation of a block move with its interior bounding box. Results are
// 64-bit so that a map pushing an index past the last addressable one is a
// comparison, not a wrap-around.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace quilm::refs {

// An index list in ascending order; copied and sorted only when the caller's
// list is not already in the wanted order.
class SortedIndices {
 public:
  SortedIndices(std::span<const uint32_t> indices, bool as_set);
  std::span<const uint32_t> view() const { return view_; }
  bool empty() const { return view_.empty(); }
  // Number of indices below, respectively at most, i.
  uint64_t count_below(uint64_t i) const;
  uint64_t count_at_most(uint64_t i) const;
  bool contains(uint64_t i) const;

 private:
  std::vector<uint32_t> storage_;
  std::span<const uint32_t> view_;
};

// Insertion: i + the number of inserted indices at most i.
inline uint64_t map_inserted(const SortedIndices& inserted, uint32_t i) {
  return i + inserted.count_at_most(i);
}

// Deletion of an interval [low, high]: the surviving interval renumbered, or
// nullopt-like {false} when every index of it is deleted.
struct SurvivingInterval {
  bool survives = false;
  uint32_t low = 0;
  uint32_t high = 0;
};
SurvivingInterval map_deleted_interval(const SortedIndices& deleted, uint32_t low, uint32_t high);

inline uint32_t map_deleted(const SortedIndices& deleted, uint32_t i) {
  return static_cast<uint32_t>(i - deleted.count_below(i));
}

// A block [src_start, src_end] moved to land at final_start.
class BlockMoveMap {
 public:
  BlockMoveMap(uint32_t src_start, uint32_t src_end, uint32_t final_start);
  // Whether the move moves anything (src_start != final_start and a non-empty block).
  bool moves() const { return moves_; }
  // The last index any moved index lands on or comes from.
  uint64_t span_end() const { return window_high_; }
  uint64_t map(uint64_t i) const;
  // Smallest and largest image of the indices low..high.
  std::pair<uint64_t, uint64_t> bounding_box(uint64_t low, uint64_t high) const;

 private:
  struct Piece {
    uint64_t low, high;
    int64_t shift;
  };
  bool moves_ = false;
  Piece block_{};
  Piece displaced_{};
  uint64_t window_low_ = 0, window_high_ = 0;  // union of the two pieces
};

}  // namespace quilm::refs
