/*
 * Reads a dict cell store, or a sequence of keys, in one C++ pass. Every function checks its
 * arguments, and on any Python failure it drops its partial list and returns nullptr with the
 * error set. key_address turns a store key into coordinates for ids_in_rect and extent. Keys that
 * are not str, or that do not parse, are skipped rather than raised.
 */
#include "grid_native/store_scan.h"

#include <optional>

#include "grid_native/cell_address.h"
#include "grid_native/py_text.h"

namespace quilm::grid {
namespace {

// The coordinates of a key that is a canonical id; nothing otherwise (and
// nothing with an error set when the key could not be read).
std::optional<CellAddress> key_address(PyObject* key, bool& failed) {
  // Reset first, so the caller can tell an unreadable key (failed) from a key that is simply not
  // an id (nothing, failed false).
  failed = false;
  // A non-str key is not an error: it is skipped like any key that is not an id.
  if (!PyUnicode_Check(key)) return std::nullopt;
  std::string_view id;
  PyObject* holder = nullptr;
  if (!utf8_view(key, id, holder)) {
    failed = true;
    return std::nullopt;
  }
  std::optional<CellAddress> at = parse_cell_address(id);
  Py_XDECREF(holder);
  return at;
}

}  // namespace

PyObject* positions(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 2 || !(PyAnySet_Check(args[1]) || PyDict_Check(args[1]))) {
    PyErr_SetString(PyExc_TypeError, "positions(keys, wanted: set | dict)");
    return nullptr;
  }
  PyObject* seq = PySequence_Fast(args[0], "positions: keys must be a sequence");
  if (!seq) return nullptr;
  PyObject* out = PyList_New(0);
  const bool is_set = PyAnySet_Check(args[1]);
  // When PyList_New fails, n is 0, so the loop is skipped and nullptr is returned with its error.
  for (Py_ssize_t i = 0, n = out ? PySequence_Fast_GET_SIZE(seq) : 0; i < n; ++i) {
    PyObject* key = PySequence_Fast_GET_ITEM(seq, i);
    // This gives -1 on error, 0 if absent, 1 if present. For keys ["A1","B2","C3"] and wanted
    // {"C3","A1"}, the result is [0, 2].
    int found = is_set ? PySet_Contains(args[1], key) : PyDict_Contains(args[1], key);
    PyObject* index = found > 0 ? PyLong_FromSsize_t(i) : nullptr;
    // The index object is made only for a hit. Its own reference is dropped on both paths, because
    // PyList_Append adds its own reference.
    if (found < 0 || (found > 0 && (!index || PyList_Append(out, index) < 0))) {
      Py_XDECREF(index);
      Py_CLEAR(out);
      break;
    }
    Py_XDECREF(index);
  }
  Py_DECREF(seq);
  return out;
}

PyObject* ids_in_rect(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 5 || !PyDict_Check(args[0])) {
    PyErr_SetString(PyExc_TypeError, "ids_in_rect(cells: dict, top, left, bottom, right)");
    return nullptr;
  }
  unsigned long long bounds[4];
  for (int k = 0; k < 4; ++k) {
    bounds[k] = PyLong_AsUnsignedLongLong(args[k + 1]);
    // A negative bound raises OverflowError here. The -1 result alone cannot signal it, because
    // that is also a valid value.
    if (bounds[k] == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return nullptr;
  }
  PyObject* out = PyList_New(0);
  Py_ssize_t pos = 0;
  PyObject *key, *value;
  // The loop stops as soon as out is cleared.
  while (out && PyDict_Next(args[0], &pos, &key, &value)) {
    bool failed = false;
    std::optional<CellAddress> at = key_address(key, failed);
    if (failed) Py_CLEAR(out);
    else if (at && at->row >= bounds[0] && at->col >= bounds[1] && at->row <= bounds[2] && at->col <= bounds[3] &&
             PyList_Append(out, key) < 0)
      Py_CLEAR(out);
  }
  return out;
}

PyObject* typed_count(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 1 || !PyDict_Check(args[0])) {
    PyErr_SetString(PyExc_TypeError, "typed_count(cells: dict)");
    return nullptr;
  }
  Py_ssize_t pos = 0, typed = 0;
  PyObject *key, *value;
  while (PyDict_Next(args[0], &pos, &key, &value)) typed += PyDict_Check(value);
  return PyLong_FromSsize_t(typed);
}

PyObject* extent(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 1 || !PyDict_Check(args[0])) {
    PyErr_SetString(PyExc_TypeError, "extent(cells: dict)");
    return nullptr;
  }
  unsigned long long rows = 0, cols = 0;
  Py_ssize_t pos = 0;
  PyObject *key, *value;
  while (PyDict_Next(args[0], &pos, &key, &value)) {
    bool failed = false;
    std::optional<CellAddress> at = key_address(key, failed);
    if (failed) return nullptr;
    if (!at) continue;
    // The +1 turns a zero-based coordinate into a count. A key at row 4, column 2 yields (5, 3).
    if (at->row + 1ull > rows) rows = at->row + 1ull;
    if (at->col + 1ull > cols) cols = at->col + 1ull;
  }
  return Py_BuildValue("(KK)", rows, cols);
}

}  // namespace quilm::grid
