#include "grid_native/restructure.h"

#include <new>
#include <string>

#include "grid_native/axis_edit.h"
#include "grid_native/formula_screen.h"
#include "grid_native/py_text.h"

namespace quilm::grid {
namespace {

// A strong reference released at scope exit.
struct Owned {
  PyObject* p = nullptr;
  explicit Owned(PyObject* o = nullptr) : p(o) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { Py_XDECREF(p); }
  PyObject* release() {
    PyObject* o = p;
    p = nullptr;
    return o;
  }
};

bool read_index(PyObject* o, unsigned long long& out) {
  out = PyLong_AsUnsignedLongLong(o);
  return !(out == static_cast<unsigned long long>(-1) && PyErr_Occurred());
}

// The value a cell holds after the edit: a rewritten formula, or the same
// object. NULL with an error set on failure.
PyObject* moved_value(const AxisEdit& edit, PyObject* value) {
  if (!PyUnicode_Check(value) || PyUnicode_GET_LENGTH(value) == 0 || PyUnicode_READ_CHAR(value, 0) != '=')
    return Py_NewRef(value);
  std::string_view text;
  PyObject* holder = nullptr;
  if (!utf8_view(value, text, holder)) return nullptr;
  Owned keep(holder);
  const bool untouched = edit.on_rows() ? rows_all_before(text, edit.first_affected())
                                        : cols_all_before(text, edit.first_affected());
  if (untouched) return Py_NewRef(value);
  std::string rewritten = edit.rewrite(text);
  if (rewritten == text) return Py_NewRef(value);
  return str_from_utf8(rewritten);
}

// The id a cell has after the edit: the same object when it does not move,
// Py_None when its row or column is deleted, NULL with an error set when it
// would be pushed off the grid.
PyObject* moved_key(const AxisEdit& edit, PyObject* key, std::string& scratch) {
  std::string_view id;
  PyObject* holder = nullptr;
  if (!utf8_view(key, id, holder)) return nullptr;
  Owned keep(holder);
  std::optional<CellAddress> at = parse_cell_address(id);
  if (!at) return Py_NewRef(key);
  std::optional<uint64_t> index = edit.map_index(edit.on_rows() ? at->row : at->col);
  if (!index) return Py_NewRef(Py_None);
  if (*index > kMaxIndex) {
    PyErr_Format(PyExc_ValueError, "the edit would push cell %U past the last %s", key,
                 edit.on_rows() ? "row" : "column");
    return nullptr;
  }
  uint32_t& moved = edit.on_rows() ? at->row : at->col;
  if (*index == moved) return Py_NewRef(key);
  moved = static_cast<uint32_t>(*index);
  scratch.clear();
  append_cell_address(scratch, *at);
  return str_from_utf8(scratch);
}

PyObject* restructure_impl(PyObject* cells, const AxisEdit& edit) {
  Owned out(PyDict_New());
  Owned pairs(PyList_New(0));
  if (!out.p || !pairs.p) return nullptr;
  Py_ssize_t typed = 0, pos = 0;
  PyObject *key, *value;
  std::string scratch;
  while (PyDict_Next(cells, &pos, &key, &value)) {
    if (!PyUnicode_Check(key)) {
      PyErr_SetString(PyExc_TypeError, "cell ids must be str");
      return nullptr;
    }
    Owned new_key(moved_key(edit, key, scratch));
    if (!new_key.p) return nullptr;
    if (new_key.p == Py_None) continue;
    Owned new_value(moved_value(edit, value));
    if (!new_value.p) return nullptr;
    if (PyDict_Check(new_value.p)) ++typed;
    Owned pair(PyTuple_Pack(2, new_key.p, new_value.p));
    if (!pair.p || PyDict_SetItem(out.p, new_key.p, new_value.p) < 0 || PyList_Append(pairs.p, pair.p) < 0)
      return nullptr;
  }
  return Py_BuildValue("(NNn)", out.release(), pairs.release(), typed);
}

}  // namespace

PyObject* restructure(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 5) {
    PyErr_SetString(PyExc_TypeError, "restructure(cells, kind, a, b, c)");
    return nullptr;
  }
  if (!PyDict_CheckExact(args[0])) {
    PyErr_SetString(PyExc_TypeError, "restructure: cells must be a dict");
    return nullptr;
  }
  unsigned long long kind, a, b, c;
  if (!read_index(args[1], kind) || !read_index(args[2], a) || !read_index(args[3], b) || !read_index(args[4], c))
    return nullptr;
  if (kind > static_cast<unsigned long long>(EditKind::MoveCols)) {
    PyErr_SetString(PyExc_ValueError, "restructure: unknown edit kind");
    return nullptr;
  }
  const auto edit_kind = static_cast<EditKind>(kind);
  if (std::optional<std::string> why = invalid_edit(edit_kind, a, b, c)) {
    PyErr_SetString(PyExc_ValueError, why->c_str());
    return nullptr;
  }
  try {
    const AxisEdit edit(edit_kind, static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c));
    return restructure_impl(args[0], edit);
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
}

}  // namespace quilm::grid
