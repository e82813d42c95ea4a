#include "grid_native/cell_codec_v1.h"

#include <string_view>
#include <vector>

#include "grid_native/codec_support.h"
#include "grid_native/distinct_ids.h"

namespace quilm::grid::codec {
namespace {

enum Kind : uint8_t { kRaw = 0, kString = 1, kNumber = 2, kBoolean = 3, kCustom = 4 };

PyObject* read_entry(Reader& r, Py_ssize_t& typed_count, ShortTexts& short_texts) {
  if (r.p == r.end) return nullptr;
  const uint8_t kind = *r.p++;
  switch (kind) {
    case kRaw: {
      std::string_view b;
      return r.bytes(b) ? short_texts.get(b) : nullptr;
    }
    case kString: ++typed_count; return typed_entry("string", r.text());
    case kNumber: {
      double d;
      if (!r.number(d)) return nullptr;
      ++typed_count;
      return typed_entry("number", PyFloat_FromDouble(d));
    }
    case kBoolean: {
      if (r.p == r.end || *r.p > 1) return nullptr;
      PyObject* b = PyBool_FromLong(*r.p++);
      ++typed_count;
      return typed_entry("boolean", b);
    }
    case kCustom: {
      PyObject* tag = r.text();
      PyObject* data = tag ? r.text() : nullptr;
      ++typed_count;
      return custom_entry(tag, data);
    }
    default: return nullptr;
  }
}

// The number of whole records at the start of a chunk (a first pass over the
// bytes alone, so that the store and its pairs are made at their final size).
Py_ssize_t count_records(Reader r) {
  Py_ssize_t n = 0;
  std::string_view skipped;
  while (r.p != r.end && r.bytes(skipped) && r.p != r.end) {
    const uint8_t kind = *r.p++;
    bool ok = false;
    double d;
    if (kind == kRaw || kind == kString) ok = r.bytes(skipped);
    else if (kind == kNumber) ok = r.number(d);
    else if (kind == kBoolean) ok = r.p != r.end && (++r.p, true);
    else if (kind == kCustom) ok = r.bytes(skipped) && r.bytes(skipped);
    if (!ok) break;
    ++n;
  }
  return n;
}

}  // namespace

PyObject* decode_cells_v1(PyObject* seq, bool make_store) {
  Buffers buffers;
  if (!buffers.take(seq)) return nullptr;
  Py_ssize_t expected = 0;
  if (make_store)
    for (const Py_buffer& view : buffers.views) expected += count_records(Buffers::reader(view));  // the store's size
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
  for (const Py_buffer& view : buffers.views) {
    Reader r = Buffers::reader(view);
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
        if (!ids.note(id, key)) return nullptr;
        continue;
      }
      const Py_ssize_t before = PyDict_GET_SIZE(cells.p);
      if (PyDict_SetItem(cells.p, key, value) < 0) return nullptr;
      if (PyDict_GET_SIZE(cells.p) == before) return twice(key);  // the id was there already
    }
  }
  if (!make_store) {
    bool failed = false;
    if (PyObject* key = ids.repeated(failed)) {
      twice(key);
      Py_DECREF(key);
      return nullptr;
    }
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

}  // namespace quilm::grid::codec
