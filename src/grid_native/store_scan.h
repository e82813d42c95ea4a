// Scans over the grid's cell store that would cost a Python loop per cell:
// the positions of some keys in the store's order (what undo needs to put
// deleted cells back where they were), the canonical ids inside a rectangle
// (clearing and copying a large range), and the extent of the store.
#pragma once

#include <Python.h>

namespace quilm::grid {

// positions(keys: sequence[str], wanted: set | dict) -> list[int]: the indexes
// in `keys` of the elements found in `wanted`, ascending.
PyObject* positions(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

// ids_in_rect(cells: dict, top: int, left: int, bottom: int, right: int)
//   -> list[str]: the canonical ids of the store inside the rectangle
// (zero-based, inclusive), in store order.
PyObject* ids_in_rect(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

// typed_count(cells: dict) -> int: how many entries are typed payloads (dicts).
PyObject* typed_count(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

// extent(cells: dict) -> (rows, cols): the largest 1-based row number and
// column number among the canonical ids of the store, 0 for an empty store.
PyObject* extent(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

}  // namespace quilm::grid
