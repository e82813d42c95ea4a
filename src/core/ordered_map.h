// An insertion-ordered hash map: new keys are appended, replacing a value
// keeps its place, erasing keeps the order of the rest. Entries live in a
// vector with tombstones and a hash index finds them; the vector is compacted
// when tombstones outnumber live entries, so erase stays O(1) amortised (a
// vector erase would make deleting many keys quadratic).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "absl/container/flat_hash_map.h"

namespace quilm {

template <class K, class V>
class OrderedMap {
 public:
  struct Entry {
    K key;
    V value;
    bool alive;
  };

  size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }

  template <class Q>
  V* find(const Q& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
  }
  template <class Q>
  const V* find(const Q& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
  }
  template <class Q>
  bool contains(const Q& key) const {
    return index_.contains(key);
  }

  // Inserts or replaces in place; returns the stored value.
  V& put(const K& key, V value) {
    auto [it, inserted] = index_.try_emplace(key, static_cast<uint32_t>(entries_.size()));
    if (!inserted) return entries_[it->second].value = std::move(value);
    entries_.push_back(Entry{key, std::move(value), true});
    return entries_.back().value;
  }

  template <class Q>
  bool erase(const Q& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    Entry& e = entries_[it->second];
    e.alive = false;
    e.value = V();
    index_.erase(it);
    if (entries_.size() > 32 && entries_.size() > 2 * index_.size()) compact();
    return true;
  }

  void clear() {
    entries_.clear();
    index_.clear();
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
    live.reserve(index_.size());
    for (auto& e : entries_)
      if (e.alive) {
        index_[e.key] = static_cast<uint32_t>(live.size());
        live.push_back(std::move(e));
      }
    entries_ = std::move(live);
  }

  std::vector<Entry> entries_;
  absl::flat_hash_map<K, uint32_t> index_;
};

// The same ordering rules for keys that are dense indexes (interned cell
// ids): the position of each key is kept in a plain array instead of a hash
// map, so lookups in the recalculation's hot loops are one array access.
template <class V>
class DenseOrderedMap {
 public:
  struct Entry {
    uint32_t key;
    V value;
    bool alive;
  };

  size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  // Room for `entries` entries and keys below `keys`, growing geometrically
  // so that many small batches stay linear overall.
  void reserve(size_t entries, size_t keys) {
    if (entries > entries_.capacity()) entries_.reserve(std::max(entries, entries_.capacity() * 2));
    if (keys > pos_.size()) pos_.resize(std::max(keys, pos_.size() * 2), kNone);
  }

  V* find(uint32_t key) {
    uint32_t p = position(key);
    return p == kNone ? nullptr : &entries_[p].value;
  }
  const V* find(uint32_t key) const {
    uint32_t p = position(key);
    return p == kNone ? nullptr : &entries_[p].value;
  }
  bool contains(uint32_t key) const { return position(key) != kNone; }

  V& put(uint32_t key, V value) {
    if (key >= pos_.size()) pos_.resize(std::max<size_t>(key + 1, pos_.size() * 2), kNone);
    if (pos_[key] != kNone) return entries_[pos_[key]].value = std::move(value);
    pos_[key] = static_cast<uint32_t>(entries_.size());
    entries_.push_back(Entry{key, std::move(value), true});
    ++live_;
    return entries_.back().value;
  }

  bool erase(uint32_t key) {
    uint32_t p = position(key);
    if (p == kNone) return false;
    entries_[p].alive = false;
    entries_[p].value = V();
    pos_[key] = kNone;
    --live_;
    if (entries_.size() > 32 && entries_.size() > 2 * live_) compact();
    return true;
  }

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
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t position(uint32_t key) const { return key < pos_.size() ? pos_[key] : kNone; }
  void compact() {
    std::vector<Entry> live;
    live.reserve(live_);
    for (auto& e : entries_)
      if (e.alive) {
        pos_[e.key] = static_cast<uint32_t>(live.size());
        live.push_back(std::move(e));
      }
    entries_ = std::move(live);
  }

  std::vector<Entry> entries_;
  std::vector<uint32_t> pos_;
  size_t live_ = 0;
};

}  // namespace quilm
