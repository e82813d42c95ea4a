#include "grid_native/store_make.h"

namespace quilm::grid {
namespace {

bool is_pair_list(PyObject* o) {
  if (!PyList_Check(o)) {
    PyErr_SetString(PyExc_TypeError, "expected a list of (id, entry) tuples");
    return false;
  }
  return true;
}

// The two items of a pair; false with an error set when it is not a 2-tuple.
bool items(PyObject* pair, PyObject*& key, PyObject*& value) {
  if (!PyTuple_Check(pair) || PyTuple_GET_SIZE(pair) != 2) {
    PyErr_SetString(PyExc_TypeError, "expected a list of (id, entry) tuples");
    return false;
  }
  key = PyTuple_GET_ITEM(pair, 0);
  value = PyTuple_GET_ITEM(pair, 1);
  return true;
}

}  // namespace

PyObject* store_from_pairs(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 1 || !is_pair_list(args[0])) {
    if (nargs != 1) PyErr_SetString(PyExc_TypeError, "store_from_pairs(pairs)");
    return nullptr;
  }
  PyObject* pairs = args[0];
  PyObject* out = _PyDict_NewPresized(PyList_GET_SIZE(pairs));
  // Setting an item runs no Python code (str keys, held entries): the list stays as it is.
  for (Py_ssize_t i = 0; out && i < PyList_GET_SIZE(pairs); ++i) {
    PyObject *key, *value;
    if (!items(PyList_GET_ITEM(pairs, i), key, value) || PyDict_SetItem(out, key, value) < 0) Py_CLEAR(out);
  }
  return out;
}

PyObject* store_with_changes(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 2 || !PyDict_Check(args[0]) || !is_pair_list(args[1])) {
    if (nargs != 2 || !PyDict_Check(args[0])) PyErr_SetString(PyExc_TypeError, "store_with_changes(base, changes)");
    return nullptr;
  }
  PyObject* changes = args[1];
  PyObject* out = PyDict_Copy(args[0]);  // a copy of the table, not an insert per entry
  for (Py_ssize_t i = 0; out && i < PyList_GET_SIZE(changes); ++i) {
    PyObject *key, *value;
    if (!items(PyList_GET_ITEM(changes, i), key, value)) {
      Py_CLEAR(out);
    } else if (PyUnicode_Check(value) && PyUnicode_GET_LENGTH(value) == 0) {
      if (PyDict_DelItem(out, key) < 0) Py_CLEAR(out);
    } else if (PyDict_SetItem(out, key, value) < 0) {
      Py_CLEAR(out);
    }
  }
  return out;
}

}  // namespace quilm::grid
