#include "grid_native/chunk_writer.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grid_native/cell_address.h"
#include "grid_native/cell_format.h"
#include "grid_native/codec_support.h"
#include "grid_native/filled_formula.h"

namespace quilm::grid {
namespace {

// The place of a canonical id, or nothing (then it is written as text). What
// parse_cell_address accepts is exactly what append_cell_address writes for
// the place it returns (upper-case letters, a row without leading zeros).
bool canonical_place(PyObject* key, CellAddress& at) {
  return PyUnicode_Check(key) && PyUnicode_IS_COMPACT_ASCII(key) &&
         read_cell_address(std::string_view(static_cast<const char*>(PyUnicode_DATA(key)),
                                            static_cast<size_t>(PyUnicode_GET_LENGTH(key))),
                           at);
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
  // comparing in place (a column filled down moves the same runs every row),
  // then the runs are compared one by one (a run grown by a digit, another mask).
  int put_formula(ColumnFormula& last, uint32_t row, std::string_view text) {
    if (may_fill_down(last)) {
      if (refill_in_place(last, row, text)) {
        body_.append(last.mask);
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
    const Owned release(holder);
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
};

}  // namespace

PyObject* write_chunks(PyObject* cells, Py_ssize_t per_chunk) {
  Owned chunks(PyList_New(0));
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
    while (PyDict_Next(cells, &pos, &key, &value)) {
      if (!writer.add(key, value) || (static_cast<Py_ssize_t>(writer.count()) == per_chunk && !flush()))
        return nullptr;
    }
    if (writer.count() > 0 && !flush()) return nullptr;
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
  return Py_NewRef(chunks.p);
}

}  // namespace quilm::grid
