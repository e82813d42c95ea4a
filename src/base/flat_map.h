// An open-addressing hash map that stays whole when memory runs out: every
// insertion, growth and copy either completes or leaves the map as it was,
// and erasing never allocates. The sheet's stores must be able to undo a
// change after std::bad_alloc, and the packaged abseil map cannot serve
// there: its growth records the new capacity before allocating, so a failed
// allocation leaves a map that crashes when it is next used or destroyed.
//
// Linear probing over one control byte a slot (0: empty, else a 7-bit tag of
// the hash), at most 7/8 full; erasing shifts the rest of the run back, so
// there are no tombstones. Keys and values must move without throwing.
// Lookups accept any type the hasher and the equality take (a string map
// looks up std::string_view without building a string).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quilm {

// The default hasher: integers as they are (the map mixes every hash with a
// seed), texts eight bytes at a time, for std::string and std::string_view
// alike. Ids and names are short, so a plain fold beats a general byte hash.
template <class K>
struct FlatHash {
  size_t operator()(const K& k) const { return std::hash<K>{}(k); }
};
template <>
struct FlatHash<std::string> {
  size_t operator()(std::string_view s) const {
    uint64_t h = s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
      h ^= h >> 31;
    }
    if (i < s.size()) {
      uint64_t w = 0;
      std::memcpy(&w, s.data() + i, s.size() - i);
      h = (h ^ w) * 0x94d049bb133111ebull;
      h ^= h >> 29;
    }
    return static_cast<size_t>(h);
  }
};

// Differs from run to run (the address moves with the program's load
// address), so that keys chosen to collide in one run do not in the next.
inline uint64_t flat_map_seed() {
  static const char anchor = 0;
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&anchor));
}

template <class K, class V, class Hash = FlatHash<K>, class Eq = std::equal_to<>>
class FlatMap {
 public:
  using Element = std::pair<K, V>;
  static_assert(std::is_nothrow_move_constructible_v<K> && std::is_nothrow_move_constructible_v<V>,
                "FlatMap moves elements while growing and erasing, which must not fail");

  template <bool Const>
  class Iter {
   public:
    using Map = std::conditional_t<Const, const FlatMap, FlatMap>;
    using Ref = std::conditional_t<Const, const Element&, Element&>;
    Iter(Map* m, size_t i) : m_(m), i_(i) { skip(); }
    Ref operator*() const { return m_->slots_[i_]; }
    std::remove_reference_t<Ref>* operator->() const { return &m_->slots_[i_]; }
    Iter& operator++() {
      ++i_;
      skip();
      return *this;
    }
    friend bool operator==(const Iter& a, const Iter& b) { return a.i_ == b.i_; }
    template <bool C = Const, class = std::enable_if_t<!C>>
    operator Iter<true>() const {
      return Iter<true>(m_, i_);
    }

   private:
    friend class FlatMap;
    void skip() {
      while (i_ < m_->capacity_ && m_->ctrl_[i_] == 0) ++i_;
    }
    Map* m_;
    size_t i_;
  };
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  FlatMap() = default;
  explicit FlatMap(size_t reserve_for, Hash hash = Hash(), Eq eq = Eq()) : hash_(hash), eq_(eq) {
    reserve(reserve_for);
  }
  FlatMap(const FlatMap& o) : hash_(o.hash_), eq_(o.eq_) {
    if (o.size_ == 0) return;
    Block b = Block::make(o.capacity_);
    size_t done = 0;
    try {
      for (; done < o.capacity_; ++done) {
        b.ctrl[done] = o.ctrl_[done];
        if (o.ctrl_[done]) new (&b.slots[done]) Element(o.slots_[done]);
      }
    } catch (...) {
      for (size_t i = 0; i < done; ++i)
        if (b.ctrl[i]) b.slots[i].~Element();
      Block::free(b);
      throw;
    }
    adopt(b, o.capacity_);
    size_ = o.size_;
  }
  FlatMap(FlatMap&& o) noexcept : hash_(o.hash_), eq_(o.eq_) { steal(o); }
  FlatMap& operator=(const FlatMap& o) {
    if (this != &o) {
      FlatMap copy(o);
      release();
      steal(copy);
    }
    return *this;
  }
  FlatMap& operator=(FlatMap&& o) noexcept {
    if (this != &o) {
      release();
      steal(o);
    }
    return *this;
  }
  ~FlatMap() { release(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return capacity_; }

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, capacity_); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, capacity_); }

  template <class Q>
  iterator find(const Q& key) {
    return iterator(this, locate(key));
  }
  template <class Q>
  const_iterator find(const Q& key) const {
    return const_iterator(this, locate(key));
  }
  template <class Q>
  bool contains(const Q& key) const {
    return locate(key) != capacity_;
  }
  template <class Q>
  size_t count(const Q& key) const {
    return contains(key) ? 1 : 0;
  }

  // Inserts key -> V(args...) unless the key is present; strong guarantee
  // (the table may have grown, with the same elements).
  template <class KK, class... Args>
  std::pair<iterator, bool> try_emplace(KK&& key, Args&&... args) {
    Probe p = probe(key);
    if (p.found != capacity_) return {iterator(this, p.found), false};
    if ((size_ + 1) * 8 > capacity_ * 7) {
      grow(capacity_ == 0 ? 8 : capacity_ * 2);
      p = probe(key);
    }
    // Built in its slot; the slot counts only once the element exists.
    new (&slots_[p.free]) Element(std::piecewise_construct, std::forward_as_tuple(std::forward<KK>(key)),
                                  std::forward_as_tuple(std::forward<Args>(args)...));
    ctrl_[p.free] = p.tag;
    ++size_;
    return {iterator(this, p.free), true};
  }
  template <class KK, class VV>
  std::pair<iterator, bool> emplace(KK&& key, VV&& value) {
    return try_emplace(std::forward<KK>(key), std::forward<VV>(value));
  }
  template <class KK, class VV>
  std::pair<iterator, bool> insert_or_assign(KK&& key, VV&& value) {
    if (size_t at = locate(key); at != capacity_) {
      slots_[at].second = std::forward<VV>(value);
      return {iterator(this, at), false};
    }
    return try_emplace(std::forward<KK>(key), std::forward<VV>(value));
  }
  V& operator[](const K& key) { return try_emplace(key).first->second; }

  void erase(const_iterator it) noexcept { remove_at(it.i_); }
  void erase(iterator it) noexcept { remove_at(it.i_); }
  template <class Q>
  size_t erase(const Q& key) noexcept {
    size_t at = locate(key);
    if (at == capacity_) return 0;
    remove_at(at);
    return 1;
  }
  // Erases every element for which pred(element) holds; never allocates.
  template <class Pred>
  void erase_if(Pred pred) noexcept {
    // A removal shifts later elements of the run back into this slot, so the
    // slot is looked at again; an element may be seen twice, never missed.
    for (size_t i = 0; i < capacity_;) {
      if (ctrl_[i] && pred(slots_[i])) remove_at(i);
      else ++i;
    }
  }

  // Empties the map and keeps its room.
  void clear() noexcept {
    for (size_t i = 0; i < capacity_; ++i)
      if (ctrl_[i]) {
        slots_[i].~Element();
        ctrl_[i] = 0;
      }
    size_ = 0;
  }
  // Room for `n` elements without growing; strong guarantee.
  void reserve(size_t n) {
    if (n == 0) return;
    size_t capacity = capacity_ == 0 ? 8 : capacity_;
    while (n * 8 > capacity * 7) capacity *= 2;
    if (capacity != capacity_) grow(capacity);
  }

  friend bool operator==(const FlatMap& a, const FlatMap& b) {
    if (a.size_ != b.size_) return false;
    for (const Element& e : a) {
      auto it = b.find(e.first);
      if (it == b.end() || !(it->second == e.second)) return false;
    }
    return true;
  }

 private:
  // One allocation: the control bytes, then the slots.
  struct Block {
    uint8_t* ctrl;
    Element* slots;
    static size_t slot_offset(size_t capacity) {
      return (capacity + alignof(Element) - 1) / alignof(Element) * alignof(Element);
    }
    static Block make(size_t capacity) {
      if (capacity > (SIZE_MAX / 2) / (sizeof(Element) + 1)) throw std::bad_alloc();
      auto* mem = static_cast<uint8_t*>(::operator new(slot_offset(capacity) + capacity * sizeof(Element)));
      for (size_t i = 0; i < capacity; ++i) mem[i] = 0;
      return Block{mem, reinterpret_cast<Element*>(mem + slot_offset(capacity))};
    }
    static void free(Block b) noexcept { ::operator delete(b.ctrl); }
  };

  // The slot comes from the top bits of the product, the tag from the
  // middle ones.
  static uint64_t mixed(size_t h) { return (static_cast<uint64_t>(h) ^ flat_map_seed()) * 0x9E3779B97F4A7C15ull; }
  size_t home(uint64_t m) const { return static_cast<size_t>(m >> shift_); }
  static uint8_t tag(uint64_t m) { return static_cast<uint8_t>(0x80 | ((m >> 28) & 0x7f)); }

  template <class Q>
  size_t locate(const Q& key) const {
    if (size_ == 0) return capacity_;
    uint64_t m = mixed(hash_(key));
    uint8_t t = tag(m);
    for (size_t i = home(m);; i = (i + 1) & (capacity_ - 1)) {
      if (ctrl_[i] == 0) return capacity_;
      if (ctrl_[i] == t && eq_(slots_[i].first, key)) return i;
    }
  }

  // Where `key` is (found, else capacity_), and otherwise the free slot that
  // ends its run (free, when the map has slots) and its tag.
  struct Probe {
    size_t found, free;
    uint8_t tag;
  };
  template <class Q>
  Probe probe(const Q& key) const {
    if (capacity_ == 0) return {0, 0, 0};
    uint64_t m = mixed(hash_(key));
    uint8_t t = tag(m);
    for (size_t i = home(m);; i = (i + 1) & (capacity_ - 1)) {
      if (ctrl_[i] == 0) return {capacity_, i, t};
      if (ctrl_[i] == t && eq_(slots_[i].first, key)) return {i, 0, t};
    }
  }

  // Moves `e` into the first free slot of its run; room is guaranteed.
  size_t place(Element&& e) noexcept {
    uint64_t m = mixed(hash_(e.first));
    size_t i = home(m);
    while (ctrl_[i]) i = (i + 1) & (capacity_ - 1);
    new (&slots_[i]) Element(std::move(e));
    ctrl_[i] = tag(m);
    ++size_;
    return i;
  }

  void remove_at(size_t i) noexcept {
    slots_[i].~Element();
    ctrl_[i] = 0;
    --size_;
    // Shift back every later element of the run that may live in slot i.
    for (size_t j = (i + 1) & (capacity_ - 1); ctrl_[j]; j = (j + 1) & (capacity_ - 1)) {
      size_t h = home(mixed(hash_(slots_[j].first)));
      // The element at j stays when its home lies cyclically in (i, j].
      bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (stays) continue;
      new (&slots_[i]) Element(std::move(slots_[j]));
      ctrl_[i] = ctrl_[j];
      slots_[j].~Element();
      ctrl_[j] = 0;
      i = j;
    }
  }

  // Rehashes into `capacity` slots (a power of two); strong guarantee.
  void grow(size_t capacity) {
    Block b = Block::make(capacity);  // the only step that may throw
    uint8_t* old_ctrl = ctrl_;
    Element* old_slots = slots_;
    size_t old_capacity = capacity_;
    size_t count = size_;
    adopt(b, capacity);
    size_ = 0;
    for (size_t i = 0; i < old_capacity; ++i)
      if (old_ctrl[i]) {
        place(std::move(old_slots[i]));
        old_slots[i].~Element();
      }
    size_ = count;
    if (old_ctrl) Block::free(Block{old_ctrl, old_slots});
  }

  void adopt(Block b, size_t capacity) noexcept {
    ctrl_ = b.ctrl;
    slots_ = b.slots;
    capacity_ = capacity;
    shift_ = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift_;
  }

  void steal(FlatMap& o) noexcept {
    ctrl_ = o.ctrl_;
    slots_ = o.slots_;
    capacity_ = o.capacity_;
    size_ = o.size_;
    shift_ = o.shift_;
    o.ctrl_ = nullptr;
    o.slots_ = nullptr;
    o.capacity_ = o.size_ = 0;
  }

  void release() noexcept {
    if (!ctrl_) return;
    for (size_t i = 0; i < capacity_; ++i)
      if (ctrl_[i]) slots_[i].~Element();
    Block::free(Block{ctrl_, slots_});
    ctrl_ = nullptr;
    slots_ = nullptr;
    capacity_ = size_ = 0;
  }

  uint8_t* ctrl_ = nullptr;
  Element* slots_ = nullptr;
  size_t capacity_ = 0, size_ = 0;
  unsigned shift_ = 64;
  [[no_unique_address]] Hash hash_;
  [[no_unique_address]] Eq eq_;
};

}  // namespace quilm
