// An insertion-ordered hash map: new keys are appended, replacing a value
// keeps its place, erasing keeps the order of the rest. Entries live in a
// vector with tombstones and a hash index finds them; the vector is compacted
// when tombstones outnumber live entries, so erase stays O(1) amortised (a
// vector erase would make deleting many keys quadratic).
#pragma once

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

}  // namespace quilm
