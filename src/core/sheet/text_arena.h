// The raw texts of plain cells, packed end to end in one buffer: a text is a
// length prefix and its bytes, found by a 32-bit offset. A sheet holds one
// short text per number cell, so a separately allocated string (32 bytes plus
// its heap block once longer than 15 bytes) would cost more than the text.
// Released texts are counted as garbage; the owner compacts (copying the live
// texts into a fresh arena and taking their new offsets) once garbage
// outweighs them. A released text stays readable until then, and texts added
// after a mark can be dropped again without allocating, which is how a
// content change that fails for memory undoes its texts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "core/sheet/grown_capacity.h"

namespace quilm {

class TextArena {
 public:
  using Handle = uint32_t;

  // Stores a copy of `text`; std::bad_alloc when the arena would pass 4 GiB.
  Handle add(std::string_view text) {
    size_t need = bytes_.size() + prefix_size(text.size()) + text.size();
    if (need > UINT32_MAX) throw std::bad_alloc();
    if (need > bytes_.capacity()) bytes_.reserve(grown_capacity(need, bytes_.capacity()));
    Handle h = static_cast<Handle>(bytes_.size());
    uint64_t n = text.size();
    while (n >= 0x80) {
      bytes_.push_back(static_cast<char>(0x80 | (n & 0x7F)));
      n >>= 7;
    }
    bytes_.push_back(static_cast<char>(n));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return h;
  }

  std::string_view get(Handle h) const {
    size_t at = h;
    uint64_t n = 0;
    for (unsigned shift = 0;; shift += 7) {
      unsigned char b = static_cast<unsigned char>(bytes_[at++]);
      n |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (b < 0x80) break;
    }
    return std::string_view(bytes_.data() + at, n);
  }

  void release(Handle h) {
    std::string_view t = get(h);
    garbage_ += prefix_size(t.size()) + t.size();
  }

  struct Mark {
    size_t size = 0, garbage = 0;
  };
  Mark mark() const { return Mark{bytes_.size(), garbage_}; }
  // Drops the texts added since `m` and forgets the releases since.
  void rollback(Mark m) noexcept {
    bytes_.resize(m.size);
    garbage_ = m.garbage;
  }

  // Whether compacting would at least halve the buffer.
  bool wants_compaction() const { return garbage_ > 4096 && garbage_ * 2 > bytes_.size(); }
  size_t size() const { return bytes_.size(); }
  void reserve(size_t bytes) {
    if (bytes > bytes_.capacity()) bytes_.reserve(grown_capacity(bytes, bytes_.capacity()));
  }

 private:
  static size_t prefix_size(size_t n) {
    size_t k = 1;
    while (n >= 0x80) {
      n >>= 7;
      ++k;
    }
    return k;
  }

  std::vector<char> bytes_;
  size_t garbage_ = 0;
};

}  // namespace quilm
