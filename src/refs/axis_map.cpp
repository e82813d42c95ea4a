// Axis maps. Counting uses binary search over the sorted list; the block-move
// bounding box is computed from the three monotone pieces of the permutation
// (the block, the displaced run, the identity outside), never index by index.
#include "refs/axis_map.h"

#include <algorithm>

namespace quilm::refs {

// The caller's span is kept as is when it is already in order: strictly ascending for a set,
// non-decreasing otherwise. Only then does the view point into caller memory, which must outlive
// this object. Otherwise the indices are copied, sorted and, for a set, deduplicated, e.g. [5, 3,
// 3] becomes [3, 5].
SortedIndices::SortedIndices(std::span<const uint32_t> indices, bool as_set) : view_(indices) {
  bool ordered = as_set ? std::adjacent_find(indices.begin(), indices.end(),
                                             std::greater_equal<uint32_t>()) == indices.end()
                        : std::is_sorted(indices.begin(), indices.end());
  if (ordered) return;
  storage_.assign(indices.begin(), indices.end());
  std::sort(storage_.begin(), storage_.end());
  if (as_set) storage_.erase(std::unique(storage_.begin(), storage_.end()), storage_.end());
  view_ = storage_;
}

// The mixed-width comparator lets i go up to 2^32 without truncation; for [2, 5, 5, 9],
// count_below(5) is 1 and count_at_most(5) is 3.
uint64_t SortedIndices::count_below(uint64_t i) const {
  auto it = std::lower_bound(view_.begin(), view_.end(), i,
                             [](uint32_t v, uint64_t x) { return v < x; });
  return static_cast<uint64_t>(it - view_.begin());
}

uint64_t SortedIndices::count_at_most(uint64_t i) const {
  auto it = std::upper_bound(view_.begin(), view_.end(), i,
                             [](uint64_t x, uint32_t v) { return x < v; });
  return static_cast<uint64_t>(it - view_.begin());
}

// Both sides are widened to 64 bits, because the search value and the elements differ in width.
bool SortedIndices::contains(uint64_t i) const {
  return std::binary_search(view_.begin(), view_.end(), i,
                            [](auto a, auto b) { return uint64_t{a} < uint64_t{b}; });
}

// Deleted indices at the ends of [low, high] are trimmed first, and the remaining ends are then
// renumbered. With deleted {3, 4, 8} and [3, 8], lo moves to 5 and hi to 7, which map to 3 and 5,
// giving [3, 5]. When every index is deleted, lo passes hi and the result is {false}.
SurvivingInterval map_deleted_interval(const SortedIndices& deleted, uint32_t low, uint32_t high) {
  auto v = deleted.view();
  // Raise low past a run of deleted indices, then lower high past one.
  uint64_t lo = low, hi = high;
  size_t p = static_cast<size_t>(deleted.count_below(lo));
  while (p < v.size() && v[p] == lo && lo <= hi) ++p, ++lo;
  if (lo > hi) return {};
  size_t q = static_cast<size_t>(deleted.count_at_most(hi));
  while (q > 0 && v[q - 1] == hi && hi > lo) --q, --hi;
  return {true, map_deleted(deleted, static_cast<uint32_t>(lo)),
          map_deleted(deleted, static_cast<uint32_t>(hi))};
}

// An empty block or a move onto itself leaves moves_ false and map as the identity. Otherwise the
// block shifts by final_start - src_start and the run it passes shifts the other way by its
// length. Moving 5..6 to 2 gives block shift -3 and displaced 2..4 with shift +2, over the window
// 2..6.
BlockMoveMap::BlockMoveMap(uint32_t src_start, uint32_t src_end, uint32_t final_start) {
  if (src_end < src_start || src_start == final_start) return;
  moves_ = true;
  const uint64_t length = uint64_t{src_end} - src_start + 1;
  const uint64_t final_end = uint64_t{final_start} + length - 1;
  block_ = {src_start, src_end, int64_t{final_start} - int64_t{src_start}};
  if (final_start < src_start) {
    displaced_ = {final_start, uint64_t{src_start} - 1, static_cast<int64_t>(length)};
    window_low_ = final_start;
    window_high_ = src_end;
  } else {
    displaced_ = {uint64_t{src_end} + 1, final_end, -static_cast<int64_t>(length)};
    window_low_ = src_start;
    window_high_ = final_end;
  }
}

// The block and displaced pieces are disjoint, so at most one matches; indices outside the window
// map to themselves.
uint64_t BlockMoveMap::map(uint64_t i) const {
  if (!moves_) return i;
  for (const Piece& p : {block_, displaced_}) {
    if (i >= p.low && i <= p.high) return static_cast<uint64_t>(static_cast<int64_t>(i) + p.shift);
  }
  return i;
}

// Clips [low, high] to each of the four monotone pieces (block, displaced run, identity below and
// above the window), shifts each clipped piece's ends and keeps the overall min and max. Moving
// 5..6 to 2, the range 4..5 gives 5→2 and 4→6, so the box is [2, 6].
std::pair<uint64_t, uint64_t> BlockMoveMap::bounding_box(uint64_t low, uint64_t high) const {
  if (!moves_) return {low, high};
  uint64_t best_low = UINT64_MAX, best_high = 0;
  auto take = [&](uint64_t lo, uint64_t hi, int64_t shift) {
    lo = std::max(lo, low);
    hi = std::min(hi, high);
    if (lo > hi) return;
    best_low = std::min(best_low, static_cast<uint64_t>(static_cast<int64_t>(lo) + shift));
    best_high = std::max(best_high, static_cast<uint64_t>(static_cast<int64_t>(hi) + shift));
  };
  take(block_.low, block_.high, block_.shift);
  take(displaced_.low, displaced_.high, displaced_.shift);
  // Skipped when the window starts at 0, since window_low_ - 1 would wrap.
  if (window_low_ > 0) take(0, window_low_ - 1, 0);
  take(window_high_ + 1, UINT64_MAX - 1, 0);
  return {best_low, best_high};
}

}  // namespace quilm::refs
