// The multi-resolution grid of rectangles; see rect_index.h.
#include "core/sheet/rect_index.h"

#include <algorithm>

#include "base/room_for_one.h"

namespace quilm {

// Finds the smallest k with 2^(base+k) >= span, so a level-k grid cell is at least as long as the
// span; for example, a span of 20 rows at base 4 stops at k = 1 (16 < 20, 32 >= 20), and spans of
// 0 or 1 give 0.
uint8_t RectIndex::level_for(uint64_t span, unsigned base) {
  uint8_t k = 0;
  while ((uint64_t{1} << (base + k)) < span) ++k;
  return k;
}

template <class Fn>
void RectIndex::for_each_cell(const Entry& e, Fn&& fn) const {
  // Shifting by base plus level turns a coordinate into a grid cell number at the entry's own
  // level; the span fits in one grid cell, so each axis covers one or two of them.
  const unsigned sr = kRowBase + e.row_level, sc = kColBase + e.col_level;
  for (uint64_t r = uint64_t{e.rect.top} >> sr; r <= uint64_t{e.rect.bottom} >> sr; ++r)
    for (uint64_t c = uint64_t{e.rect.left} >> sc; c <= uint64_t{e.rect.right} >> sc; ++c)
      fn(Key{static_cast<uint32_t>(r), static_cast<uint32_t>(c), e.row_level, e.col_level});
}

uint32_t RectIndex::insert(const CellRect& rect, uint32_t payload) {
  // A stored entry only counts as filed once it is live.
  Entry e{rect, payload, level_for(rect.rows(), kRowBase), level_for(rect.cols(), kColBase), true};
  size_t level = 0;
  while (level < levels_.size() && !(levels_[level].rows == e.row_level && levels_[level].cols == e.col_level))
    ++level;
  // Only capacity is reserved here, so the new level cannot be left behind by a later throw.
  if (level == levels_.size()) room_for_one(levels_);  // appended below, once nothing else can fail
  uint32_t id;
  // A reused id stays on free_ until filing succeeds, so a throw leaves free_ as it was.
  if (!free_.empty()) {
    id = free_.back();
  } else {
    room_for_one(entries_);
    // Keeping free_ at least as large as entries_ lets erase() push any id without allocating.
    if (free_.capacity() < entries_.capacity()) free_.reserve(entries_.capacity());
    id = static_cast<uint32_t>(entries_.size());
  }
  // File the entry in its grid cells; undo the ones filed when one fails.
  std::vector<Key> filed;
  // A rectangle lies in at most four grid cells, so these pushes never reallocate inside the try.
  filed.reserve(4);
  try {
    for_each_cell(e, [&](const Key& key) {
      auto [it, fresh] = cells_.try_emplace(key);
      try {
        room_for_one(it->second);
      } catch (...) {
        // A grid cell created just now is dropped again, so cells_ never holds an empty list.
        if (fresh) cells_.erase(it);
        throw;
      }
      it->second.push_back(id);
      filed.push_back(key);
    });
  } catch (...) {
    for (const Key& key : filed) {
      auto it = cells_.find(key);
      // This id was pushed last onto each filed list, so pop_back removes exactly it.
      it->second.pop_back();
      if (it->second.empty()) cells_.erase(it);
    }
    throw;
  }
  if (level == levels_.size()) levels_.push_back(Level{e.row_level, e.col_level, 0});
  ++levels_[level].entries;
  // Pops the id only if it came from free_; a fresh id equals entries_.size() and is appended
  // instead.
  if (!free_.empty() && free_.back() == id) free_.pop_back();
  if (id == entries_.size()) entries_.push_back(e);
  else entries_[id] = e;
  ++live_;
  return id;
}

void RectIndex::erase(uint32_t id) noexcept {
  Entry& e = entries_[id];
  // Erasing an id that is already erased does nothing.
  if (!e.live) return;
  for_each_cell(e, [&](const Key& key) {
    auto it = cells_.find(key);
    if (it == cells_.end()) return;
    auto& ids = it->second;
    auto at = std::find(ids.begin(), ids.end(), id);
    if (at == ids.end()) return;
    *at = ids.back();
    ids.pop_back();
    if (ids.empty()) cells_.erase(it);
  });
  for (auto level = levels_.begin(); level != levels_.end(); ++level)
    if (level->rows == e.row_level && level->cols == e.col_level) {
      // A level with no entries left is removed, so queries skip it.
      if (--level->entries == 0) levels_.erase(level);
      break;
    }
  e.live = false;
  // Cannot allocate, since insert keeps free_'s capacity at or above the entry count.
  free_.push_back(id);
  --live_;
}

void RectIndex::clear() noexcept {
  entries_.clear();
  free_.clear();
  cells_.clear();
  levels_.clear();
  live_ = 0;
}

}  // namespace quilm
