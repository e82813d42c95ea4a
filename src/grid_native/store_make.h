// Making a cell store (a dict) that a content kept in another form until it
// was first read: from its cells in order, or from the store an edit in
// place started from and that edit's changes. In C++, the store made at its
// final size, because the first read after a 100,000-row edit or an open
// would otherwise wait on a Python loop and a dict growing step by step.
#pragma once

#include <Python.h>

namespace quilm::grid {

// store_from_pairs(pairs: list[tuple[str, object]]) -> dict: the pairs (whose
// ids are distinct) as a store, in order.
PyObject* store_from_pairs(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

// store_with_changes(base: dict, changes: list[tuple[str, object]]) -> dict: a
// copy of base with the changes made in order ("" deletes; a kept key keeps
// its place, a new one goes to the end). Raises KeyError when a deleted key
// is not in base.
PyObject* store_with_changes(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

}  // namespace quilm::grid
