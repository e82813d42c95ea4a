// The bulk pass of a structural edit over the grid's cell store: one call
// moves every cell to its new id, drops the cells of deleted rows or columns,
// and rewrites every formula text the edit can change, in C++ and without a
// Python call per cell. The result keeps the store's order, so the sheet
// loaded from it has its cells in the same order as before.
#pragma once

#include <Python.h>

namespace quilm::grid {

// restructure(cells: dict[str, str | dict], kind: int, a: int, b: int, c: int)
//   -> (dict, list[tuple[str, str | dict]], int)
// The new store, the same pairs as a list for loading a sheet, and the number
// of typed entries (dict values) among them. Raises ValueError for an invalid
// edit or one that would push a cell past the last row or column.
PyObject* restructure(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

}  // namespace quilm::grid
