// Insertion-ordered maps: new keys are appended, replacing a value keeps its
// place, erasing keeps the order of the rest. Entries live in a vector with
// tombstones and an index finds them; the vector is compacted when tombstones
// outnumber live entries, so erase stays O(1) amortised (a vector erase would
// make deleting many keys quadratic).
//
// Two indexes: a hash map for arbitrary keys (OrderedMap), and a plain array
// for keys that are dense indexes such as interned cell ids
// (DenseOrderedMap), so lookups in the recalculation's hot loops are one
// array access.
//
// A map can record its changes between begin() and commit() so that
// rollback() puts it back as it was, without allocating (it runs when memory
// has run out). Entries appended since begin() are simply dropped; only
// replaced and erased entries that existed before keep their old value in
// the record, so loading many new cells records nothing. Compaction waits
// for commit(), since it would move the entries the record points at.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/flat_map.h"
#include "base/room_for_one.h"
#include "core/sheet/grown_capacity.h"

namespace quilm {

inline constexpr uint32_t kNoPosition = UINT32_MAX;

template <class K>
class HashPositions {
 public:
  template <class Q>
  uint32_t get(const Q& key) const {
    auto it = map_.find(key);
    return it == map_.end() ? kNoPosition : it->second;
  }
  void set(const K& key, uint32_t pos) { map_.insert_or_assign(key, pos); }
  // The key keeps its slot, so setting it again (as a rollback does) needs
  // no allocation; drop_cleared() removes such keys.
  void clear(const K& key) { map_.find(key)->second = kNoPosition; }
  void reserve(size_t) {}
  void drop_cleared() noexcept {
    map_.erase_if([](const auto& entry) { return entry.second == kNoPosition; });
  }

 private:
  FlatMap<K, uint32_t> map_;
};

class DensePositions {
 public:
  uint32_t get(uint32_t key) const { return key < pos_.size() ? pos_[key] : kNoPosition; }
  void set(uint32_t key, uint32_t pos) {
    if (key >= pos_.size()) extend(key);
    pos_[key] = pos;
  }
  void clear(uint32_t key) { pos_[key] = kNoPosition; }
  void drop_cleared() noexcept {}
  // Room for keys below `keys`, growing geometrically.
  void reserve(size_t keys) {
    if (keys > pos_.capacity()) pos_.reserve(grown_capacity(keys, pos_.capacity()));
    if (keys > pos_.size()) pos_.resize(keys, kNoPosition);
  }

 private:
  void extend(uint32_t key) { reserve(size_t{key} + 1); }

  std::vector<uint32_t> pos_;
};

template <class K, class V, class Positions>
class InsertionOrderedMap {
 public:
  struct Entry {
    K key;
    V value;
    bool alive;
  };

  size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }

  template <class Q>
  V* find(const Q& key) {
    uint32_t p = positions_.get(key);
    return p == kNoPosition ? nullptr : &entries_[p].value;
  }
  template <class Q>
  const V* find(const Q& key) const {
    uint32_t p = positions_.get(key);
    return p == kNoPosition ? nullptr : &entries_[p].value;
  }
  template <class Q>
  bool contains(const Q& key) const {
    return positions_.get(key) != kNoPosition;
  }

  // Inserts or replaces in place; returns the stored value. On
  // std::bad_alloc the map is unchanged.
  V& put(const K& key, V value) {
    uint32_t p = positions_.get(key);
    if (p != kNoPosition) {
      if (recording(p)) record(p, false);
      return entries_[p].value = std::move(value);
    }
    if constexpr (std::is_nothrow_copy_constructible_v<K>) {
      room_for_one(entries_);
      positions_.set(key, static_cast<uint32_t>(entries_.size()));
      entries_.push_back(Entry{key, std::move(value), true});  // braces: clang 14 has no parenthesised aggregate init
    } else {
      Entry e{key, std::move(value), true};  // copying the key may throw
      room_for_one(entries_);
      positions_.set(key, static_cast<uint32_t>(entries_.size()));
      entries_.push_back(std::move(e));
    }
    ++live_;
    return entries_.back().value;
  }

  template <class Q>
  bool erase(const Q& key) {
    uint32_t p = positions_.get(key);
    if (p == kNoPosition) return false;
    if (recording(p)) record(p, true);
    Entry& e = entries_[p];
    e.alive = false;
    e.value = V();
    positions_.clear(e.key);
    --live_;
    if (!recording_) compact_if_sparse();
    return true;
  }

  // Starts recording changes for rollback().
  void begin() {
    recording_ = true;
    mark_ = entries_.size();
    live_mark_ = live_;
  }
  // Keeps the changes since begin().
  void commit() noexcept {
    recording_ = false;
    std::vector<Undo>().swap(undo_);
    try {
      compact_if_sparse();
    } catch (const std::bad_alloc&) {
      // Compaction only saves memory; it can wait for a later change.
    }
  }
  // Undoes every change since begin(); never allocates.
  void rollback() noexcept {
    while (entries_.size() > mark_) {
      if (entries_.back().alive) positions_.clear(entries_.back().key);
      entries_.pop_back();
    }
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
      Entry& e = entries_[it->pos];
      e.value = std::move(it->old);
      if (it->erased) {
        e.alive = true;
        positions_.set(e.key, it->pos);
      }
    }
    live_ = live_mark_;
    recording_ = false;
    std::vector<Undo>().swap(undo_);
  }

  // Room for `entries` entries and keys below `keys`, growing geometrically
  // so that many small batches stay linear overall.
  void reserve(size_t entries, size_t keys) {
    if (entries > entries_.capacity()) entries_.reserve(grown_capacity(entries, entries_.capacity()));
    positions_.reserve(keys);
  }

  // Visits live entries in order: fn(const K&, V&).
  template <class Fn>
  void for_each(Fn&& fn) {
    for (auto& e : entries_)
      if (e.alive) fn(e.key, e.value);
  }
  template <class Fn>
  void for_each(Fn&& fn) const {
    for (const auto& e : entries_)
      if (e.alive) fn(e.key, e.value);
  }

 private:
  struct Undo {
    uint32_t pos;
    bool erased;
    V old;
  };

  bool recording(uint32_t pos) const { return recording_ && pos < mark_; }
  // Moves the value at `pos` into the record; on std::bad_alloc nothing moved.
  void record(uint32_t pos, bool erased) {
    room_for_one(undo_);
    undo_.push_back(Undo{pos, erased, std::move(entries_[pos].value)});
  }

  void compact_if_sparse() {
    if (entries_.size() > 32 && entries_.size() > 2 * live_) compact();
  }
  void compact() {
    std::vector<Entry> live;
    live.reserve(live_);
    for (auto& e : entries_)
      if (e.alive) {
        positions_.set(e.key, static_cast<uint32_t>(live.size()));
        live.push_back(std::move(e));
      }
    entries_ = std::move(live);
    positions_.drop_cleared();
  }

  std::vector<Entry> entries_;
  Positions positions_;
  size_t live_ = 0;
  // Recording since begin(): entries below mark_ existed before.
  bool recording_ = false;
  size_t mark_ = 0, live_mark_ = 0;
  std::vector<Undo> undo_;
};

template <class K, class V>
using OrderedMap = InsertionOrderedMap<K, V, HashPositions<K>>;

template <class V>
using DenseOrderedMap = InsertionOrderedMap<uint32_t, V, DensePositions>;

}  // namespace quilm
