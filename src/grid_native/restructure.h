// The bulk pass of a structural edit over the grid's cell store: one call
// moves every cell to its new id, drops the cells of deleted rows or columns,
// and rewrites every formula text the edit can change, in C++ and without a
// Python call per cell. The result keeps the store's order, so the sheet
// loaded from it has its cells in the same order as before.
#pragma once

#include <Python.h>

namespace quilm::grid {

// restructure(cells: dict[str, str | dict], kind: int, a: int, b: int, c: int,
//             in_place_limit: int, make_store: bool = True)
//   -> (dict | int, list[tuple[str, str | dict]], int, bool)
// With in_place_limit >= 0 and at most that many cells to change, the edit as
// changes to a sheet holding the old store: the new store in the order that
// sheet's store will then have, the changes for one set_cells call ("" deletes)
// and the number of typed values written, and True. Otherwise the new store,
// its pairs for loading a new sheet, the number of typed entries, and False.
// With make_store false, either result holds the new store's size in place
// of the store, which the caller makes when it needs it: from the pairs
// (whose ids are distinct), or from the old store and the changes.
// Raises ValueError for an invalid edit or one that would push a cell past
// the last row or column.
PyObject* restructure(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

}  // namespace quilm::grid
