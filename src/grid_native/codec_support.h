// Pieces the cell encodings share (the grid file's version-2 chunks, written
// by chunk_writer.cpp and read by chunk_reader.cpp, and the version-1 chunks
// of cell_codec_v1.cpp): varints, texts written and read,
// the cache of short repeated texts, typed entry dicts, and the error for
// data that does not parse. Reading never passes the end of a chunk.
#pragma once

#include <Python.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grid_native/py_text.h"

namespace quilm::grid::codec {

inline void put_varint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// The UTF-8 bytes of a str (of less than 4 GiB); `holder` keeps an encoded
// copy alive when one was needed. False with an error set.
bool text_bytes(PyObject* text, std::string_view& out, PyObject*& holder);

// The UTF-8 bytes of a str, with their length first; false with an error set.
bool put_text(std::string& out, PyObject* text);

struct Reader {
  const unsigned char* p;
  const unsigned char* end;

  // Unsigned LEB128 of at most five bytes.
  bool varint(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      if (p == end) return false;
      const unsigned char b = *p++;
      v |= uint64_t{b & 0x7fu} << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  // The next text's bytes; false when the data ends first.
  bool bytes(std::string_view& out) {
    uint64_t n;
    if (!varint(n) || n > static_cast<uint64_t>(end - p)) return false;
    out = std::string_view(reinterpret_cast<const char*>(p), n);
    p += n;
    return true;
  }
  // A new str, or NULL (with an error set only when decoding failed).
  PyObject* text() {
    std::string_view b;
    return bytes(b) ? str_from_utf8(b) : nullptr;
  }
  // A little-endian IEEE double (as on every platform we build on).
  bool number(double& d) {
    if (end - p < 8) return false;
    std::memcpy(&d, p, 8);
    p += 8;
    return true;
  }
};

// Short texts that repeat (numbers, labels, flags) are made once per decode:
// a direct-mapped cache of the str objects made for texts of up to 16 bytes.
class ShortTexts {
 public:
  ShortTexts() : sets_(new Set[kSets]) {}
  ShortTexts(const ShortTexts&) = delete;
  ShortTexts& operator=(const ShortTexts&) = delete;
  ~ShortTexts() {
    for (size_t i = 0; i < kSets; ++i)
      for (Slot& s : sets_[i].ways) Py_XDECREF(s.str);
  }
  // A new reference to a str of these bytes, or NULL with an error set.
  PyObject* get(std::string_view bytes) {
    if (bytes.size() > 16) return str_from_utf8(bytes);
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    // Four ways a set, the set from the hash's mixed high bits: the low bits
    // of short decimal texts collide often, and a column of a thousand
    // numbers then kept making a third of its texts again.
    Set& set = sets_[(h * 0x9E3779B97F4A7C15ull) >> (64 - kSetBits)];
    for (Slot& slot : set.ways)
      if (slot.str && slot.length == bytes.size() && std::memcmp(slot.bytes, bytes.data(), bytes.size()) == 0)
        return Py_NewRef(slot.str);
    PyObject* str = str_from_utf8(bytes);
    if (!str) return nullptr;
    Slot& slot = set.ways[set.next];
    set.next = (set.next + 1) % kWays;
    Py_XSETREF(slot.str, Py_NewRef(str));
    slot.length = bytes.size();
    std::memcpy(slot.bytes, bytes.data(), bytes.size());
    return str;
  }

 private:
  static constexpr unsigned kSetBits = 11;
  static constexpr size_t kSets = size_t{1} << kSetBits;
  static constexpr unsigned kWays = 4;
  struct Slot {
    PyObject* str = nullptr;
    size_t length = 0;
    char bytes[16];
  };
  struct Set {
    Slot ways[kWays];
    unsigned next = 0;  // the way to replace next
  };
  std::unique_ptr<Set[]> sets_;
};

// Typed entries read back, each a new dict (NULL with an error set); the
// value objects passed in are new references, stolen, and may be NULL after
// a failed read (then the result is NULL).
PyObject* typed_entry(const char* kind, PyObject* value);
PyObject* custom_entry(PyObject* tag, PyObject* data);

// Raises the error for data that does not parse (unless one is set); NULL.
PyObject* corrupt();

// Raises the error for an id that occurs twice; NULL.
PyObject* twice(PyObject* key);

// The chunks' buffers, released at scope exit.
struct Buffers {
  std::vector<Py_buffer> views;
  Buffers() = default;
  Buffers(const Buffers&) = delete;
  Buffers& operator=(const Buffers&) = delete;
  ~Buffers() {
    for (Py_buffer& v : views) PyBuffer_Release(&v);
  }
  // Takes every chunk's buffer; false with an error set.
  bool take(PyObject* seq);
  static Reader reader(const Py_buffer& v) {
    const auto* p = static_cast<const unsigned char*>(v.buf);
    return Reader{p, p + v.len};
  }
};

}  // namespace quilm::grid::codec
