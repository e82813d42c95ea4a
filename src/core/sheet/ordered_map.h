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
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "absl/container/flat_hash_map.h"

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
  void clear(const K& key) { map_.erase(key); }
  void reserve(size_t) {}

 private:
  absl::flat_hash_map<K, uint32_t> map_;
};

class DensePositions {
 public:
  uint32_t get(uint32_t key) const { return key < pos_.size() ? pos_[key] : kNoPosition; }
  void set(uint32_t key, uint32_t pos) {
    if (key >= pos_.size()) reserve(key + 1);
    pos_[key] = pos;
  }
  void clear(uint32_t key) { pos_[key] = kNoPosition; }
  // Room for keys below `keys`, growing geometrically.
  void reserve(size_t keys) {
    if (keys > pos_.size()) pos_.resize(std::max(keys, pos_.size() * 2), kNoPosition);
  }

 private:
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

  // Inserts or replaces in place; returns the stored value.
  V& put(const K& key, V value) {
    uint32_t p = positions_.get(key);
    if (p != kNoPosition) return entries_[p].value = std::move(value);
    positions_.set(key, static_cast<uint32_t>(entries_.size()));
    entries_.push_back(Entry{key, std::move(value), true});
    ++live_;
    return entries_.back().value;
  }

  template <class Q>
  bool erase(const Q& key) {
    uint32_t p = positions_.get(key);
    if (p == kNoPosition) return false;
    Entry& e = entries_[p];
    e.alive = false;
    e.value = V();
    positions_.clear(e.key);
    --live_;
    if (entries_.size() > 32 && entries_.size() > 2 * live_) compact();
    return true;
  }

  // Room for `entries` entries and keys below `keys`, growing geometrically
  // so that many small batches stay linear overall.
  void reserve(size_t entries, size_t keys) {
    if (entries > entries_.capacity()) entries_.reserve(std::max(entries, entries_.capacity() * 2));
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
  void compact() {
    std::vector<Entry> live;
    live.reserve(live_);
    for (auto& e : entries_)
      if (e.alive) {
        positions_.set(e.key, static_cast<uint32_t>(live.size()));
        live.push_back(std::move(e));
      }
    entries_ = std::move(live);
  }

  std::vector<Entry> entries_;
  Positions positions_;
  size_t live_ = 0;
};

template <class K, class V>
using OrderedMap = InsertionOrderedMap<K, V, HashPositions<K>>;

template <class V>
using DenseOrderedMap = InsertionOrderedMap<uint32_t, V, DensePositions>;

}  // namespace quilm
