#include "grid_native/cell_codec.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "grid_native/cell_address.h"
#include "grid_native/cell_codec_v1.h"
#include "grid_native/codec_support.h"
#include "grid_native/distinct_ids.h"
#include "grid_native/filled_formula.h"
#include "grid_native/py_text.h"

namespace quilm::grid {
namespace {

using codec::Reader;

enum Form : uint8_t { kTextId = 0, kNextColumn = 1, kNextRow = 2, kNextLine = 3, kPlace = 4 };
enum Kind : uint8_t {
  kRaw = 0, kFilled = 1, kString = 2, kNumber = 3, kFalse = 4, kTrue = 5, kCustom = 6, kKinds = 7
};
constexpr int kKindShift = 3;

// The canonical ids of a chunk so far: the previous one's place, and the
// column of the last one not written as "the next column".
struct Places {
  bool any = false;
  CellAddress last;
  uint32_t line_col = 0;

  Form form_of(CellAddress a) const {
    if (!any) return kPlace;
    if (a.row == last.row && uint64_t{a.col} == uint64_t{last.col} + 1) return kNextColumn;
    if (uint64_t{a.row} == uint64_t{last.row} + 1 && a.col == last.col) return kNextRow;
    if (uint64_t{a.row} == uint64_t{last.row} + 1 && a.col == line_col) return kNextLine;
    return kPlace;
  }
  void note(CellAddress a, Form form) {
    if (form != kNextColumn) line_col = a.col;
    last = a;
    any = true;
  }
};

// The last raw formula of each column of a chunk, one lookup per formula in
// the usual case of a run of cells in the same column.
class ColumnFormulas {
 public:
  ColumnFormula* find(uint32_t col) {
    if (cached_ && cached_col_ == col) return cached_;
    auto it = by_col_.find(col);
    if (it == by_col_.end()) return nullptr;
    cached_col_ = col;
    return cached_ = &it->second;
  }
  ColumnFormula& at(uint32_t col) {
    if (ColumnFormula* f = find(col)) return *f;
    cached_col_ = col;
    return *(cached_ = &by_col_[col]);
  }
  void clear() {
    by_col_.clear();
    cached_ = nullptr;
  }

 private:
  std::unordered_map<uint32_t, ColumnFormula> by_col_;  // nodes: pointers stay valid
  ColumnFormula* cached_ = nullptr;
  uint32_t cached_col_ = 0;
};

// The place of a canonical id, or nothing (then it is written as text). What
// parse_cell_address accepts is exactly what append_cell_address writes for
// the place it returns (upper-case letters, a row without leading zeros).
bool canonical_place(PyObject* key, CellAddress& at) {
  if (!PyUnicode_Check(key) || !PyUnicode_IS_COMPACT_ASCII(key)) return false;
  const std::optional<CellAddress> parsed = parse_cell_address(
      std::string_view(static_cast<const char*>(PyUnicode_DATA(key)), static_cast<size_t>(PyUnicode_GET_LENGTH(key))));
  if (parsed) at = *parsed;
  return parsed.has_value();
}

PyObject* item(PyObject* payload, const char* key) {
  PyObject* v = PyDict_GetItemString(payload, key);  // borrowed
  if (!v) PyErr_Format(PyExc_TypeError, "encode_cells: a typed entry lacks %s", key);
  return v;
}

// One chunk being written.
class ChunkWriter {
 public:
  size_t count() const { return count_; }

  bool add(PyObject* key, PyObject* value) {
    const size_t header = body_.size();
    body_.push_back('\0');
    CellAddress at;
    const bool canonical = canonical_place(key, at);
    Form form = kTextId;
    if (canonical) {
      form = places_.form_of(at);
      places_.note(at, form);
      if (form == kPlace) {
        codec::put_varint(body_, at.col);
        codec::put_varint(body_, at.row);
      }
    } else if (!codec::put_text(body_, key)) {
      return false;
    }
    const int kind = put_entry(value, canonical ? &at : nullptr);
    if (kind < 0) return false;
    body_[header] = static_cast<char>(form | kind << kKindShift);
    ++count_;
    return true;
  }

  // The chunk's bytes, its count first; the writer starts a new chunk.
  PyObject* finish() {
    std::string head;
    codec::put_varint(head, count_);
    PyObject* bytes = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(head.size() + body_.size()));
    if (bytes) {
      std::memcpy(PyBytes_AS_STRING(bytes), head.data(), head.size());
      std::memcpy(PyBytes_AS_STRING(bytes) + head.size(), body_.data(), body_.size());
    }
    body_.clear();
    count_ = 0;
    places_ = Places{};
    formulas_.clear();
    return bytes;
  }

 private:
  // Writes the entry; its kind, or -1 with an error set.
  // `at` is the place of a canonical id, else NULL.
  int put_entry(PyObject* value, const CellAddress* at) {
    if (PyUnicode_Check(value)) return put_raw(value, at);
    if (!PyDict_Check(value)) {
      PyErr_SetString(PyExc_TypeError, "encode_cells: an entry is neither str nor dict");
      return -1;
    }
    PyObject* kind = item(value, "kind");
    if (!kind || !PyUnicode_Check(kind)) {
      if (kind) PyErr_SetString(PyExc_TypeError, "encode_cells: kind is not str");
      return -1;
    }
    if (PyUnicode_CompareWithASCIIString(kind, "string") == 0) {
      PyObject* v = item(value, "value");
      return v && codec::put_text(body_, v) ? kString : -1;
    }
    if (PyUnicode_CompareWithASCIIString(kind, "number") == 0) {
      PyObject* v = item(value, "value");
      if (!v) return -1;
      const double d = PyFloat_AsDouble(v);
      if (d == -1.0 && PyErr_Occurred()) return -1;
      char bytes[8];
      std::memcpy(bytes, &d, 8);  // x86-64 and every platform we build on are little-endian
      body_.append(bytes, 8);
      return kNumber;
    }
    if (PyUnicode_CompareWithASCIIString(kind, "boolean") == 0) {
      PyObject* v = item(value, "value");
      return !v ? -1 : v == Py_True ? kTrue : kFalse;
    }
    if (PyUnicode_CompareWithASCIIString(kind, "custom") == 0) {
      PyObject* tag = item(value, "type_tag");
      PyObject* data = tag ? item(value, "data") : nullptr;
      return data && codec::put_text(body_, tag) && codec::put_text(body_, data) ? kCustom : -1;
    }
    PyErr_SetString(PyExc_TypeError, "encode_cells: unknown typed kind");
    return -1;
  }

  // Writes the mask of a formula filled down from the last of its column and
  // makes it the last; kFilled, or kRaw when it is not filled down (then
  // nothing is written). The mask that made the last formula is tried first,
  // by rendering (a column filled down moves the same runs every row), then
  // the runs are compared one by one.
  int put_formula(ColumnFormula& last, uint32_t row, std::string_view text) {
    if (may_fill_down(last)) {
      if (last.filled && last.mask.size() == last.mask_bytes() &&
          render_filled(last, row, reinterpret_cast<const unsigned char*>(last.mask.data()), guess_) &&
          std::string_view(guess_.text) == text) {
        body_.append(last.mask);
        last.take_text(guess_);  // filled down with the same mask again
        return kFilled;
      }
      if (match_filled(last, row, text, mask_, runs_)) {
        body_.append(mask_);
        last.row = row;
        last.set_text(text);
        last.runs.swap(runs_);
        last.mask.swap(mask_);
        last.filled = true;
        return kFilled;
      }
    }
    last.assign(row, text, true);  // `ascii` is the decoder's concern
    return kRaw;
  }

  int put_raw(PyObject* value, const CellAddress* at) {
    std::string_view text;
    PyObject* holder = nullptr;
    if (!codec::text_bytes(value, text, holder)) return -1;
    const codec::Owned release(holder);
    int kind = kRaw;
    if (at && !text.empty() && text[0] == '=') kind = put_formula(formulas_.at(at->col), at->row, text);
    if (kind == kRaw) {
      codec::put_varint(body_, text.size());
      body_.append(text);
    }
    return kind;
  }

  std::string body_;
  size_t count_ = 0;
  Places places_;
  ColumnFormulas formulas_;
  std::string mask_;
  std::vector<DigitRun> runs_;
  ColumnFormula guess_;
};

// --- reading ------------------------------------------------------------------

// A cell id made from its coordinates: ASCII by construction, so its bytes
// are written straight into the str, with no scan of them.
PyObject* id_str(CellAddress a) {
  char letters[8], digits[10];
  int n_letters = 0, n_digits = 0;
  for (uint64_t v = uint64_t{a.col} + 1; v > 0; v = (v - 1) / 26)
    letters[n_letters++] = static_cast<char>('A' + (v - 1) % 26);
  for (uint64_t v = uint64_t{a.row} + 1; v > 0; v /= 10) digits[n_digits++] = static_cast<char>('0' + v % 10);
  PyObject* s = PyUnicode_New(n_letters + n_digits, 127);
  if (!s) return nullptr;
  auto* out = static_cast<char*>(PyUnicode_DATA(s));
  while (n_letters > 0) *out++ = letters[--n_letters];
  while (n_digits > 0) *out++ = digits[--n_digits];
  return s;
}

// A str of a rendered formula.
PyObject* formula_str(const ColumnFormula& f) {
  if (!f.ascii) return str_from_utf8(f.text);
  PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(f.text.size()), 127);
  if (s) std::memcpy(PyUnicode_DATA(s), f.text.data(), f.text.size());
  return s;
}

bool read_index(Reader& r, uint32_t& out) {
  uint64_t v;
  if (!r.varint(v) || v > kMaxIndex) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

struct Decoder {
  Decoder(bool make, PyObject* store, PyObject* list) : make_store(make), cells(store), pairs(list) {}

  bool make_store;
  PyObject* cells;  // the store, or None
  PyObject* pairs;  // presized; item `filled` is the next to set
  Py_ssize_t filled = 0;
  Py_ssize_t typed_count = 0;
  IdCheck ids;
  codec::ShortTexts short_texts;
  Places places;
  ColumnFormulas formulas;
  ColumnFormula rendered;

  // The id of a record; a new str, or NULL (an error set only when decoding
  // failed). `at` is set for a canonical id.
  PyObject* read_id(Reader& r, Form form, std::optional<CellAddress>& at) {
    if (form == kTextId) {
      std::string_view id;
      if (!r.bytes(id)) return nullptr;
      PyObject* key = str_from_utf8(id);
      if (key && !make_store && !ids.note(id, key)) Py_CLEAR(key);
      return key;
    }
    CellAddress a;
    if (form == kPlace) {
      if (!read_index(r, a.col) || !read_index(r, a.row)) return nullptr;
    } else {
      if (!places.any) return nullptr;
      a = places.last;
      if (form == kNextColumn) {
        if (a.col == kMaxIndex) return nullptr;
        ++a.col;
      } else {
        if (a.row == kMaxIndex) return nullptr;
        ++a.row;
        if (form == kNextLine) a.col = places.line_col;
      }
    }
    places.note(a, form);
    at = a;
    if (!make_store) ids.note_place(a);
    return id_str(a);
  }

  PyObject* read_raw(Reader& r, const std::optional<CellAddress>& at) {
    std::string_view b;
    if (!r.bytes(b)) return nullptr;
    PyObject* text = short_texts.get(b);
    if (text && at && !b.empty() && b[0] == '=') formulas.at(at->col).assign(at->row, b, PyUnicode_IS_ASCII(text));
    return text;
  }

  PyObject* read_filled(Reader& r, const std::optional<CellAddress>& at) {
    if (!at) return nullptr;
    ColumnFormula* last = formulas.find(at->col);
    if (!last || !may_fill_down(*last)) return nullptr;  // no formula above to fill down
    const size_t n = last->mask_bytes();
    if (static_cast<size_t>(r.end - r.p) < n || !render_filled_over(*last, at->row, r.p, rendered)) return nullptr;
    r.p += n;
    return formula_str(*last);
  }

  PyObject* read_entry(Reader& r, Kind kind, const std::optional<CellAddress>& at) {
    switch (kind) {
      case kRaw: return read_raw(r, at);
      case kFilled: return read_filled(r, at);
      case kString: ++typed_count; return codec::typed_entry("string", r.text());
      case kNumber: {
        double d;
        if (!r.number(d)) return nullptr;
        ++typed_count;
        return codec::typed_entry("number", PyFloat_FromDouble(d));
      }
      case kFalse:
      case kTrue: ++typed_count; return codec::typed_entry("boolean", PyBool_FromLong(kind == kTrue));
      case kCustom: {
        PyObject* tag = r.text();
        PyObject* data = tag ? r.text() : nullptr;
        ++typed_count;
        return codec::custom_entry(tag, data);
      }
      default: return nullptr;
    }
  }

  // One record into the pairs (and the store); false with an error set.
  bool record(Reader& r) {
    if (r.p == r.end) return codec::corrupt();
    const uint8_t header = *r.p++;
    const auto form = static_cast<Form>(header & ((1 << kKindShift) - 1));
    const auto kind = static_cast<Kind>(header >> kKindShift);
    if (form > kPlace || kind >= kKinds) return codec::corrupt();
    std::optional<CellAddress> at;
    PyObject* key = read_id(r, form, at);
    PyObject* value = key ? read_entry(r, kind, at) : nullptr;
    PyObject* pair = value ? PyTuple_New(2) : nullptr;
    if (!pair) {
      Py_XDECREF(key);
      Py_XDECREF(value);
      return codec::corrupt();
    }
    PyTuple_SET_ITEM(pair, 0, key);  // the pair owns both from here
    PyTuple_SET_ITEM(pair, 1, value);
    if (PyUnicode_CheckExact(value)) PyObject_GC_UnTrack(pair);  // two str: no cycle, nothing to scan
    PyList_SET_ITEM(pairs, filled++, pair);
    if (!make_store) return true;
    const Py_ssize_t before = PyDict_GET_SIZE(cells);
    if (PyDict_SetItem(cells, key, value) < 0) return false;
    if (PyDict_GET_SIZE(cells) == before) return codec::twice(key);  // the id was there already
    return true;
  }

  bool chunk(Reader r) {
    uint64_t count;
    if (!r.varint(count)) return codec::corrupt();
    places = Places{};
    formulas.clear();
    for (uint64_t i = 0; i < count; ++i)
      if (!record(r)) return false;
    return r.p == r.end || codec::corrupt();
  }
};

PyObject* decode_all(PyObject* seq, bool make_store) {
  codec::Buffers buffers;
  if (!buffers.take(seq)) return nullptr;
  Py_ssize_t total = 0;
  for (const Py_buffer& view : buffers.views) {
    Reader r = codec::Buffers::reader(view);
    uint64_t count;
    // Each record takes a byte at least: a count beyond that is refused
    // before anything is made for it.
    if (!r.varint(count) || count > static_cast<uint64_t>(r.end - r.p)) return codec::corrupt();
    total += static_cast<Py_ssize_t>(count);
  }
  codec::Owned cells(make_store ? _PyDict_NewPresized(total) : Py_NewRef(Py_None));
  codec::Owned pairs(cells.p ? PyList_New(total) : nullptr);  // a list frees the items it has, NULL ones skipped
  if (!pairs.p) return nullptr;
  Decoder d(make_store, cells.p, pairs.p);
  for (const Py_buffer& view : buffers.views)
    if (!d.chunk(codec::Buffers::reader(view))) return nullptr;
  if (!make_store) {
    bool failed = false;
    if (PyObject* key = d.ids.repeated(failed)) {
      codec::twice(key);
      Py_DECREF(key);
      return nullptr;
    }
    if (failed) return nullptr;
  }
  // A list of (id, entry) tuples holds no cycle: the collector need not walk
  // its hundreds of thousands of items at every full collection.
  PyObject_GC_UnTrack(pairs.p);
  return Py_BuildValue("(OOn)", cells.p, pairs.p, d.typed_count);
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
  codec::Owned chunks(PyList_New(0));
  if (!chunks.p) return nullptr;
  try {
    ChunkWriter writer;
    auto flush = [&]() -> bool {
      const auto n = static_cast<Py_ssize_t>(writer.count());
      PyObject* data = writer.finish();
      PyObject* chunk = data ? Py_BuildValue("(nN)", n, data) : nullptr;
      const bool ok = chunk && PyList_Append(chunks.p, chunk) == 0;
      Py_XDECREF(chunk);
      return ok;
    };
    Py_ssize_t pos = 0;
    PyObject *key, *value;
    while (PyDict_Next(args[0], &pos, &key, &value)) {
      if (!writer.add(key, value) || (static_cast<Py_ssize_t>(writer.count()) == per_chunk && !flush()))
        return nullptr;
    }
    if (writer.count() > 0 && !flush()) return nullptr;
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
  return Py_NewRef(chunks.p);
}

PyObject* decode_cells(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs < 1 || nargs > 3) {
    PyErr_SetString(PyExc_TypeError, "decode_cells(chunks, make_store=True, version=2)");
    return nullptr;
  }
  const int make_store = nargs >= 2 ? PyObject_IsTrue(args[1]) : 1;
  if (make_store < 0) return nullptr;
  const long version = nargs == 3 ? PyLong_AsLong(args[2]) : 2;
  if (version == -1 && PyErr_Occurred()) return nullptr;
  if (version != 1 && version != 2) {
    PyErr_SetString(PyExc_ValueError, "decode_cells: version must be 1 or 2");
    return nullptr;
  }
  PyObject* seq = PySequence_Fast(args[0], "decode_cells: chunks must be a sequence");
  if (!seq) return nullptr;
  const int gc_was_enabled = PyGC_Disable();  // hundreds of thousands of new objects, none in a cycle
  PyObject* out = nullptr;
  try {
    out = version == 1 ? codec::decode_cells_v1(seq, make_store != 0) : decode_all(seq, make_store != 0);
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  }
  Py_DECREF(seq);
  if (gc_was_enabled) PyGC_Enable();
  return out;
}

}  // namespace quilm::grid
