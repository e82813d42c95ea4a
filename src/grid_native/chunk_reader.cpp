#include "grid_native/chunk_reader.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "grid_native/cell_address.h"
#include "grid_native/cell_format.h"
#include "grid_native/codec_support.h"
#include "grid_native/distinct_ids.h"
#include "grid_native/filled_formula.h"
#include "grid_native/py_text.h"

namespace quilm::grid {
namespace {

using codec::Reader;

// A str of a rendered formula.
PyObject* formula_str(const ColumnFormula& f) {
  if (!f.ascii) return str_from_utf8(f.text);
  PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(f.text.size()), 127);
  if (s) std::memcpy(PyUnicode_DATA(s), f.text.data(), f.text.size());
  return s;
}

bool is_ascii(std::string_view bytes) {
  unsigned char any = 0;
  for (unsigned char c : bytes) any |= c;
  return any < 0x80;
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
    if (form == kTextId) {  // noted before the str is made: noting may run out of memory
      std::string_view id;
      if (!r.bytes(id)) return nullptr;
      const std::optional<CellAddress> place = make_store ? std::nullopt : parse_cell_address(id);
      if (place) ids.note_place(*place);
      PyObject* key = str_from_utf8(id);
      if (key && !make_store && !place && !ids.note_other(key)) Py_CLEAR(key);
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
    return cell_id_str(a);
  }

  PyObject* read_raw(Reader& r, const std::optional<CellAddress>& at) {
    std::string_view b;
    if (!r.bytes(b)) return nullptr;
    // The column's formula is set before the str is made: setting it may run
    // out of memory. A formula that is not UTF-8 fails below, and the decode
    // with it.
    if (at && !b.empty() && b[0] == '=') formulas.at(at->col).assign(at->row, b, is_ascii(b));
    return short_texts.get(b);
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

}  // namespace

PyObject* read_chunks(PyObject* seq, bool make_store) {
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
  Owned cells(make_store ? _PyDict_NewPresized(total) : Py_NewRef(Py_None));
  Owned pairs(cells.p ? PyList_New(total) : nullptr);  // a list frees the items it has, NULL ones skipped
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

}  // namespace quilm::grid
