#include "grid_native/cell_codec.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "grid_native/distinct_ids.h"
#include "grid_native/py_text.h"

namespace quilm::grid {
namespace {

enum Kind : uint8_t { kRaw = 0, kString = 1, kNumber = 2, kBoolean = 3, kCustom = 4 };
constexpr const char* kKindNames[] = {"raw", "string", "number", "boolean", "custom"};

// --- writing ----------------------------------------------------------------

void put_varint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

bool put_text(std::string& out, PyObject* text) {
  if (!PyUnicode_Check(text)) {
    PyErr_SetString(PyExc_TypeError, "encode_cells: a text is not str");
    return false;
  }
  if (PyUnicode_IS_COMPACT_ASCII(text)) {  // ids and most texts: the characters are the bytes
    const auto n = static_cast<size_t>(PyUnicode_GET_LENGTH(text));
    if (n <= 0xffffffffu) {
      put_varint(out, n);
      out.append(static_cast<const char*>(PyUnicode_DATA(text)), n);
      return true;
    }
  }
  std::string_view view;
  PyObject* holder = nullptr;
  if (!utf8_view(text, view, holder)) return false;
  if (view.size() > 0xffffffffu) {
    Py_XDECREF(holder);
    PyErr_SetString(PyExc_ValueError, "encode_cells: a text is too long");
    return false;
  }
  put_varint(out, view.size());
  out.append(view);
  Py_XDECREF(holder);
  return true;
}

PyObject* item(PyObject* payload, const char* key) {
  PyObject* v = PyDict_GetItemString(payload, key);  // borrowed
  if (!v) PyErr_Format(PyExc_TypeError, "encode_cells: a typed entry lacks %s", key);
  return v;
}

bool put_entry(std::string& out, PyObject* value) {
  if (PyUnicode_Check(value)) {
    out.push_back(static_cast<char>(kRaw));
    return put_text(out, value);
  }
  if (!PyDict_Check(value)) {
    PyErr_SetString(PyExc_TypeError, "encode_cells: an entry is neither str nor dict");
    return false;
  }
  PyObject* kind = item(value, "kind");
  if (!kind || !PyUnicode_Check(kind)) {
    if (kind) PyErr_SetString(PyExc_TypeError, "encode_cells: kind is not str");
    return false;
  }
  if (PyUnicode_CompareWithASCIIString(kind, "string") == 0) {
    out.push_back(static_cast<char>(kString));
    PyObject* v = item(value, "value");
    return v && put_text(out, v);
  }
  if (PyUnicode_CompareWithASCIIString(kind, "number") == 0) {
    PyObject* v = item(value, "value");
    if (!v) return false;
    double d = PyFloat_AsDouble(v);
    if (d == -1.0 && PyErr_Occurred()) return false;
    out.push_back(static_cast<char>(kNumber));
    char bytes[8];
    std::memcpy(bytes, &d, 8);  // x86-64 and every platform we build on are little-endian
    out.append(bytes, 8);
    return true;
  }
  if (PyUnicode_CompareWithASCIIString(kind, "boolean") == 0) {
    PyObject* v = item(value, "value");
    if (!v) return false;
    out.push_back(static_cast<char>(kBoolean));
    out.push_back(v == Py_True ? 1 : 0);
    return true;
  }
  if (PyUnicode_CompareWithASCIIString(kind, "custom") == 0) {
    PyObject* tag = item(value, "type_tag");
    PyObject* data = tag ? item(value, "data") : nullptr;
    if (!data) return false;
    out.push_back(static_cast<char>(kCustom));
    return put_text(out, tag) && put_text(out, data);
  }
  PyErr_SetString(PyExc_TypeError, "encode_cells: unknown typed kind");
  return false;
}

// --- reading ----------------------------------------------------------------

// Short texts that repeat (numbers, labels, flags) are made once per decode:
// a direct-mapped cache of the str objects made for texts of up to 16 bytes.
class ShortTexts {
 public:
  ShortTexts() = default;
  ShortTexts(const ShortTexts&) = delete;
  ShortTexts& operator=(const ShortTexts&) = delete;
  ~ShortTexts() {
    for (Slot& s : slots_) Py_XDECREF(s.str);
  }
  // A new reference to a str of these bytes, or NULL with an error set.
  PyObject* get(std::string_view bytes) {
    if (bytes.size() > 16) return str_from_utf8(bytes);
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    Slot& slot = slots_[h & (kSlots - 1)];
    if (slot.str && slot.length == bytes.size() && std::memcmp(slot.bytes, bytes.data(), bytes.size()) == 0)
      return Py_NewRef(slot.str);
    PyObject* str = str_from_utf8(bytes);
    if (!str) return nullptr;
    Py_XSETREF(slot.str, Py_NewRef(str));
    slot.length = bytes.size();
    std::memcpy(slot.bytes, bytes.data(), bytes.size());
    return str;
  }

 private:
  static constexpr size_t kSlots = 4096;
  struct Slot {
    PyObject* str = nullptr;
    size_t length = 0;
    char bytes[16];
  };
  Slot slots_[kSlots];
};

struct Reader {
  const unsigned char* p;
  const unsigned char* end;

  bool varint(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      if (p == end) return false;
      unsigned char b = *p++;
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
};

PyObject* corrupt() {
  if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "the cell data is corrupt");
  return nullptr;
}

// A typed entry dict of `kind` with the given items (new references, stolen).
PyObject* typed(uint8_t kind, const char* k1, PyObject* v1, const char* k2 = nullptr, PyObject* v2 = nullptr) {
  PyObject* d = nullptr;
  if (v1 && (!k2 || v2)) {
    d = k2 ? Py_BuildValue("{s:s,s:O,s:O}", "kind", kKindNames[kind], k1, v1, k2, v2)
           : Py_BuildValue("{s:s,s:O}", "kind", kKindNames[kind], k1, v1);
  }
  Py_XDECREF(v1);
  Py_XDECREF(v2);
  return d;
}

PyObject* read_entry(Reader& r, Py_ssize_t& typed_count, ShortTexts& short_texts) {
  if (r.p == r.end) return nullptr;
  const uint8_t kind = *r.p++;
  switch (kind) {
    case kRaw: {
      std::string_view b;
      return r.bytes(b) ? short_texts.get(b) : nullptr;
    }
    case kString: ++typed_count; return typed(kind, "value", r.text());
    case kNumber: {
      if (r.end - r.p < 8) return nullptr;
      double d;
      std::memcpy(&d, r.p, 8);
      r.p += 8;
      ++typed_count;
      return typed(kind, "value", PyFloat_FromDouble(d));
    }
    case kBoolean: {
      if (r.p == r.end || *r.p > 1) return nullptr;
      PyObject* b = PyBool_FromLong(*r.p++);
      ++typed_count;
      return typed(kind, "value", b);
    }
    case kCustom: {
      PyObject* tag = r.text();
      PyObject* data = tag ? r.text() : nullptr;
      ++typed_count;
      return typed(kind, "type_tag", tag, "data", data);
    }
    default: return nullptr;
  }
}

}  // namespace

PyObject* encode_cells(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 2 || !PyDict_Check(args[0])) {
    PyErr_SetString(PyExc_TypeError, "encode_cells(cells: dict, per_chunk: int)");
    return nullptr;
  }
  const Py_ssize_t per_chunk = PyLong_AsSsize_t(args[1]);
  if (per_chunk == -1 && PyErr_Occurred()) return nullptr;
  if (per_chunk < 1) {
    PyErr_SetString(PyExc_ValueError, "encode_cells: per_chunk must be positive");
    return nullptr;
  }
  PyObject* chunks = PyList_New(0);
  if (!chunks) return nullptr;
  try {
    std::string out;
    Py_ssize_t pos = 0, in_chunk = 0;
    PyObject *key, *value;
    auto flush = [&]() -> bool {
      PyObject* chunk = Py_BuildValue("(ny#)", in_chunk, out.data(), static_cast<Py_ssize_t>(out.size()));
      bool ok = chunk && PyList_Append(chunks, chunk) == 0;
      Py_XDECREF(chunk);
      out.clear();
      in_chunk = 0;
      return ok;
    };
    while (PyDict_Next(args[0], &pos, &key, &value)) {
      if (!put_text(out, key) || !put_entry(out, value) || (++in_chunk == per_chunk && !flush())) {
        Py_DECREF(chunks);
        return nullptr;
      }
    }
    if (in_chunk > 0 && !flush()) {
      Py_DECREF(chunks);
      return nullptr;
    }
  } catch (const std::bad_alloc&) {
    Py_DECREF(chunks);
    return PyErr_NoMemory();
  }
  return chunks;
}

namespace {

// The number of whole records at the start of a chunk (a first pass over the
// bytes alone, so that the store and its pairs are made at their final size).
Py_ssize_t count_records(Reader r) {
  Py_ssize_t n = 0;
  std::string_view skipped;
  while (r.p != r.end && r.bytes(skipped) && r.p != r.end) {
    const uint8_t kind = *r.p++;
    bool ok = false;
    if (kind == kRaw || kind == kString) ok = r.bytes(skipped);
    else if (kind == kNumber) ok = r.end - r.p >= 8 && (r.p += 8, true);
    else if (kind == kBoolean) ok = r.p != r.end && (++r.p, true);
    else if (kind == kCustom) ok = r.bytes(skipped) && r.bytes(skipped);
    if (!ok) break;
    ++n;
  }
  return n;
}

// A strong reference released at scope exit.
struct Owned {
  PyObject* p = nullptr;
  explicit Owned(PyObject* o) : p(o) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { Py_XDECREF(p); }
};

PyObject* twice(PyObject* key) {
  PyErr_Format(PyExc_ValueError, "the cell data holds %U twice", key);
  return nullptr;
}

// The chunks' buffers, released at scope exit.
struct Buffers {
  std::vector<Py_buffer> views;
  Buffers() = default;
  Buffers(const Buffers&) = delete;
  Buffers& operator=(const Buffers&) = delete;
  ~Buffers() {
    for (Py_buffer& v : views) PyBuffer_Release(&v);
  }
};

PyObject* decode_all(PyObject* seq, bool make_store) {
  Buffers buffers;
  Py_ssize_t expected = 0;
  for (Py_ssize_t i = 0, n = PySequence_Fast_GET_SIZE(seq); i < n; ++i) {
    Py_buffer view;
    if (PyObject_GetBuffer(PySequence_Fast_GET_ITEM(seq, i), &view, PyBUF_SIMPLE) < 0) return nullptr;
    buffers.views.push_back(view);
    const auto* p = static_cast<const unsigned char*>(view.buf);
    if (make_store) expected += count_records(Reader{p, p + view.len});  // the store's size
  }
  Owned cells(make_store ? _PyDict_NewPresized(expected) : Py_NewRef(Py_None));
  if (!cells.p) return nullptr;
  std::vector<PyObject*> made;  // the pairs, owned until the list takes them
  struct Release {
    std::vector<PyObject*>& pairs;
    ~Release() {
      for (PyObject* p : pairs) Py_DECREF(p);
    }
  } release{made};
  made.reserve(static_cast<size_t>(expected));
  IdCheck ids;
  Py_ssize_t typed_count = 0;
  ShortTexts short_texts;
  for (Py_buffer& view : buffers.views) {
    Reader r{static_cast<const unsigned char*>(view.buf), static_cast<const unsigned char*>(view.buf) + view.len};
    while (r.p != r.end) {
      std::string_view id;
      if (!r.bytes(id)) return corrupt();
      PyObject* key = str_from_utf8(id);
      PyObject* value = key ? read_entry(r, typed_count, short_texts) : nullptr;
      PyObject* pair = value ? PyTuple_New(2) : nullptr;
      if (!pair) {
        Py_XDECREF(key);
        Py_XDECREF(value);
        return corrupt();
      }
      PyTuple_SET_ITEM(pair, 0, key);  // the pair owns both from here
      PyTuple_SET_ITEM(pair, 1, value);
      if (PyUnicode_CheckExact(value)) PyObject_GC_UnTrack(pair);  // two str: no cycle, nothing to scan
      made.push_back(pair);
      if (!make_store) {
        ids.note(id, key);
        continue;
      }
      const Py_ssize_t before = PyDict_GET_SIZE(cells.p);
      if (PyDict_SetItem(cells.p, key, value) < 0) return nullptr;
      if (PyDict_GET_SIZE(cells.p) == before) return twice(key);  // the id was there already
    }
  }
  if (!make_store) {
    bool failed = false;
    if (PyObject* key = ids.repeated(failed)) return twice(key);
    if (failed) return nullptr;
  }
  Owned pairs(PyList_New(static_cast<Py_ssize_t>(made.size())));
  if (!pairs.p) return nullptr;
  for (size_t i = 0; i < made.size(); ++i) PyList_SET_ITEM(pairs.p, static_cast<Py_ssize_t>(i), made[i]);
  made.clear();  // the list owns them now
  // A list of (id, entry) tuples holds no cycle: the collector need not walk
  // its hundreds of thousands of items at every full collection.
  PyObject_GC_UnTrack(pairs.p);
  return Py_BuildValue("(OOn)", cells.p, pairs.p, typed_count);
}

}  // namespace

PyObject* decode_cells(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 1 && nargs != 2) {
    PyErr_SetString(PyExc_TypeError, "decode_cells(chunks, make_store=True)");
    return nullptr;
  }
  const int make_store = nargs == 2 ? PyObject_IsTrue(args[1]) : 1;
  if (make_store < 0) return nullptr;
  PyObject* seq = PySequence_Fast(args[0], "decode_cells: chunks must be a sequence");
  if (!seq) return nullptr;
  const int gc_was_enabled = PyGC_Disable();  // hundreds of thousands of new objects, none in a cycle
  PyObject* out = nullptr;
  try {
    out = decode_all(seq, make_store != 0);
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  }
  Py_DECREF(seq);
  if (gc_was_enabled) PyGC_Enable();
  return out;
}

}  // namespace quilm::grid
