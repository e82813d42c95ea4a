// One tile of the coordinate index: the cells of a 64-row by 4-column block.
// A tile with few cells keeps them as a short list (the first one inline, so
// a lone cell costs no allocation); once it holds kSparseMax cells it turns
// into a dense array of the whole block. Either way its memory stays within
// a small multiple of its cells: at most 16 bytes a cell while sparse, and
// 1 KiB for at least 32 cells once dense.
//
// Adding a cell either succeeds or leaves the tile as it was; removing one
// never allocates, so undoing an insertion cannot fail.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

namespace quilm {

class IndexTile {
 public:
  static constexpr uint32_t kRowBits = 6, kColBits = 2;
  static constexpr uint32_t kRows = 1u << kRowBits, kCols = 1u << kColBits;
  static constexpr uint32_t kArea = kRows * kCols;
  static constexpr uint32_t kSparseMax = kArea / 8;
  static constexpr uint32_t kNone = UINT32_MAX;

  IndexTile() = default;
  IndexTile(IndexTile&& o) noexcept : word_(o.word_), count_(o.count_), capacity_(o.capacity_) {
    o.count_ = 0;
    o.capacity_ = 0;
  }
  IndexTile& operator=(IndexTile&& o) noexcept {
    if (this != &o) {
      release();
      word_ = o.word_;
      count_ = o.count_;
      capacity_ = o.capacity_;
      o.count_ = 0;
      o.capacity_ = 0;
    }
    return *this;
  }
  IndexTile(const IndexTile&) = delete;
  IndexTile& operator=(const IndexTile&) = delete;
  ~IndexTile() { release(); }

  uint32_t count() const { return count_; }
  bool dense() const { return capacity_ == kDense; }

  // Index stored at `offset` (row-in-tile * kCols + column-in-tile), or kNone.
  uint32_t find(uint32_t offset) const {
    if (dense()) return slots()[offset];
    const uint64_t* e = entries();
    for (uint32_t i = 0; i < count_; ++i)
      if ((e[i] >> 32) == offset) return static_cast<uint32_t>(e[i]);
    return kNone;
  }

  // Stores `idx` at `offset`; on std::bad_alloc the tile is unchanged.
  void insert(uint32_t offset, uint32_t idx) {
    if (dense()) {
      if (slots()[offset] == kNone) ++count_;
      slots()[offset] = idx;
      return;
    }
    uint64_t* e = entries();
    for (uint32_t i = 0; i < count_; ++i)
      if ((e[i] >> 32) == offset) {
        e[i] = entry(offset, idx);
        return;
      }
    if (count_ == kSparseMax) return become_dense(offset, idx);
    if (count_ == room()) grow();
    entries()[count_++] = entry(offset, idx);
  }

  // Removes `offset` if it holds `idx`; never allocates.
  void erase(uint32_t offset, uint32_t idx) noexcept {
    if (dense()) {
      if (slots()[offset] == idx) {
        slots()[offset] = kNone;
        --count_;
      }
      return;
    }
    uint64_t* e = entries();
    for (uint32_t i = 0; i < count_; ++i)
      if (e[i] == entry(offset, idx)) {
        e[i] = e[--count_];
        return;
      }
  }

  // Visits the cells whose offsets lie in rows r1..r2 and columns c1..c2 of
  // the tile: fn(row_in_tile, col_in_tile, idx).
  template <class Fn>
  void for_each_in(uint32_t r1, uint32_t c1, uint32_t r2, uint32_t c2, Fn&& fn) const {
    if (dense()) {
      const uint32_t* s = slots();
      for (uint32_t r = r1; r <= r2; ++r)
        for (uint32_t c = c1; c <= c2; ++c)
          if (s[r * kCols + c] != kNone) fn(r, c, s[r * kCols + c]);
      return;
    }
    const uint64_t* e = entries();
    for (uint32_t i = 0; i < count_; ++i) {
      uint32_t offset = static_cast<uint32_t>(e[i] >> 32);
      uint32_t r = offset / kCols, c = offset % kCols;
      if (r >= r1 && r <= r2 && c >= c1 && c <= c2) fn(r, c, static_cast<uint32_t>(e[i]));
    }
  }

  // Heap bytes owned by the tile.
  size_t heap_bytes() const {
    if (dense()) return kArea * sizeof(uint32_t);
    return capacity_ * sizeof(uint64_t);
  }

 private:
  static constexpr uint16_t kDense = UINT16_MAX;

  static uint64_t entry(uint32_t offset, uint32_t idx) { return (static_cast<uint64_t>(offset) << 32) | idx; }
  uint32_t room() const { return capacity_ == 0 ? 1 : capacity_; }
  uint64_t* entries() { return capacity_ == 0 ? &word_ : reinterpret_cast<uint64_t*>(word_); }
  const uint64_t* entries() const { return capacity_ == 0 ? &word_ : reinterpret_cast<const uint64_t*>(word_); }
  uint32_t* slots() { return reinterpret_cast<uint32_t*>(word_); }
  const uint32_t* slots() const { return reinterpret_cast<const uint32_t*>(word_); }

  void grow() {
    uint32_t capacity = room() * 2;
    uint64_t* bigger = new uint64_t[capacity];  // the only step that may throw
    std::memcpy(bigger, entries(), count_ * sizeof(uint64_t));
    uint16_t count = count_;
    release();
    word_ = reinterpret_cast<uint64_t>(bigger);
    capacity_ = static_cast<uint16_t>(capacity);
    count_ = count;
  }

  void become_dense(uint32_t offset, uint32_t idx) {
    uint32_t* s = new uint32_t[kArea];  // the only step that may throw
    for (uint32_t i = 0; i < kArea; ++i) s[i] = kNone;
    const uint64_t* e = entries();
    for (uint32_t i = 0; i < count_; ++i) s[e[i] >> 32] = static_cast<uint32_t>(e[i]);
    s[offset] = idx;
    uint32_t count = count_ + 1;
    release();
    word_ = reinterpret_cast<uint64_t>(s);
    capacity_ = kDense;
    count_ = static_cast<uint16_t>(count);
  }

  void release() noexcept {
    if (capacity_ == kDense) delete[] slots();
    else if (capacity_ > 0) delete[] entries();
    capacity_ = 0;
    count_ = 0;
  }

  // capacity_ 0: the one entry lives in word_ itself; kDense: word_ points at
  // kArea slots; otherwise word_ points at capacity_ entries.
  uint64_t word_ = 0;
  uint16_t count_ = 0;
  uint16_t capacity_ = 0;
};

}  // namespace quilm
